#pragma once

// A policy-configuration object that records the switch it is asked for and answers as told.
#include "audio/ComCreator.h"
#include "audio/PolicyConfig.h"

#include <functional>
#include <string>
#include <vector>

struct TFakePolicySystem {
    HRESULT CreateResult = S_OK;  // creating the object
    bool CreateGivesNull = false; // creation answers S_OK but hands out no object
    HRESULT SwitchResult = S_OK;  // MakeDefaultEndpoint, every role
    HRESULT MultimediaResult = S_OK; // MakeDefaultEndpoint for the multimedia role, when the above is S_OK
    HRESULT CommunicationsResult = S_OK; // the same for the communications role
    int Creations = 0;
    int Switches = 0; // switches asked for: every switch starts with the console role
    int Calls = 0;    // MakeDefaultEndpoint calls, every role
    std::wstring LastDeviceId;
    int LastRole = -1;
    std::vector<int> Roles; // every role asked for, in order
    int LiveObjects = 0;
    // Runs inside MakeDefaultEndpoint before it answers (to make the switch "happen").
    std::function<void(const std::wstring& ADeviceId, ERole ARole)> OnSwitch;
};

// Hands out the fake policy object for CLSID_PolicyConfig and passes every other class to
// AOthers (for instance a fake audio system's creator).
TComCreator WithFakePolicy(TFakePolicySystem& APolicy, TComCreator AOthers);
