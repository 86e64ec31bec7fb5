#pragma once

#include "base/StringList.h"

#include <memory>
#include <utility>

// A string list that owns the objects attached to its entries: a function puts each temporary
// object into one store as it makes it, and every one of them goes with the store on every path.
// Each entry's text is its object's class name; entries keep the order of adding.
class TObjectStore : public TStringList {
public:
    TObjectStore() = default;
    TObjectStore(const TObjectStore&) = delete;
    TObjectStore& operator=(const TObjectStore&) = delete;
    ~TObjectStore() override;

    // Adds the object and hands it back for use: auto& list =
    // store.AddObject(std::make_unique<TStringList>()). No object raises
    // "ObjectStore: Object not assigned".
    template <typename T> T& AddObject(std::unique_ptr<T> AAddObject) {
        CheckAssigned(AAddObject.get());
        T& object = *AAddObject;
        std::shared_ptr<TObject> owned(std::move(AAddObject));
        const std::wstring name = object.ClassName();
        Add(name, std::move(owned));
        return object;
    }

    // Frees the objects in the order of adding and empties the store. Each object goes before its
    // entry is deleted. An ordinary error while an object is being freed is dropped, and the rest
    // are freed all the same; anything else raised passes on once that object's entry is gone.
    void FreeAll();

private:
    static void CheckAssigned(const TObject* AObject);
};
