#include "settings/ObjectStore.h"

#include <exception>

TObjectStore::~TObjectStore() {
    FreeAll();
}

void TObjectStore::FreeAll() {
    while (!IsEmpty()) {
        TObjectRef object = Objects(0);
        // The entry goes whatever the object's teardown does.
        struct TFirstEntryRemover {
            TObjectStore& Store;
            ~TFirstEntryRemover() { Store.Delete(0); }
        } remover{*this};
        if (object) {
            try {
                object->BeforeDestruction();
            } catch (const std::exception&) {
                // Ordinary errors are dropped; anything else passes on.
            }
        }
        object.reset();
    }
}
