#include "settings/ObjectStore.h"

#include "base/Exception.h"

#include <exception>

TObjectStore::~TObjectStore() {
    // Nothing leaves a destructor: a teardown that raises more than an ordinary error costs its
    // own entry, and the rest are still freed.
    while (!IsEmpty()) {
        try {
            FreeAll();
        } catch (...) {
        }
    }
}

void TObjectStore::CheckAssigned(const TObject* AObject) {
    if (!AObject)
        throw Exception(L"ObjectStore: Object not assigned");
}

void TObjectStore::FreeAll() {
    while (!IsEmpty()) {
        // First the object goes, while its entry still stands; then the entry. The teardown may
        // change the list in between (add objects of its own), so the two are separate steps.
        TObjectRef object = Objects(0);
        SetObject(0, nullptr);
        std::exception_ptr passOn;
        if (object) {
            try {
                object->BeforeDestruction();
            } catch (const std::exception&) {
                // Ordinary errors are dropped; anything else passes on once the entry is gone.
            } catch (...) {
                passOn = std::current_exception();
            }
            object.reset();
        }
        if (!IsEmpty())
            Delete(0);
        if (passOn)
            std::rethrow_exception(passOn);
    }
}
