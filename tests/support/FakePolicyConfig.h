#pragma once

// A policy-configuration object that records the switch it is asked for and answers as told.
#include "audio/ComCreator.h"
#include "audio/PolicyConfig.h"

#include <string>

struct TFakePolicySystem {
    HRESULT CreateResult = S_OK;  // creating the object
    bool CreateGivesNull = false; // creation answers S_OK but hands out no object
    HRESULT SwitchResult = S_OK;  // MakeDefaultEndpoint
    int Creations = 0;
    int Switches = 0;
    std::wstring LastDeviceId;
    int LastRole = -1;
    int LiveObjects = 0;
    // Runs inside MakeDefaultEndpoint before it answers (to make the switch "happen").
    std::function<void(const std::wstring& ADeviceId)> OnSwitch;
};

// Hands out the fake policy object for CLSID_PolicyConfig and passes every other class to
// AOthers (for instance a fake audio system's creator).
TComCreator WithFakePolicy(TFakePolicySystem& APolicy, TComCreator AOthers);
