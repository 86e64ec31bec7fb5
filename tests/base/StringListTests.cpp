/*
 * Exercises a string list whose entries can each carry a shared object: order and duplicates,
 * index checks, and object lifetime across a copy.
 */
#include "base/Exception.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

namespace {

struct TTagged : TObject {
    explicit TTagged(int ATag) : Tag(ATag) {}
    int Tag;
};

TEST(StringListTest, KeepsOrderDuplicatesAndAttachedObjects) {
    TStringList list;
    list.Add(L"b", std::make_shared<TTagged>(1));
    list.Add(L"a");
    list.Add(L"b", std::make_shared<TTagged>(3));
    // Inserting at 0 shifts each entry and its object up by one. The first "b" is then at 1, "a"
    // without an object at 2, and the second "b" with tag 3 at 3.
    list.Insert(0, L"first");

    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(0), L"first");
    EXPECT_EQ(list.IndexOf(L"b"), 1);
    EXPECT_EQ(static_cast<const TTagged&>(*list.Objects(3)).Tag, 3);
    EXPECT_EQ(list.Objects(2), nullptr);
}

TEST(StringListTest, IndexOutOfRangeRaisesWithTheIndex) {
    TStringList list;
    list.Add(L"only");
    // With one entry, -1 and 1 are the nearest indices outside the range on either side.
    for (int index : {-1, 1}) {
        try {
            (void)list.Strings(index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), L"List index out of bounds (" + std::to_wstring(index) + L")");
        }
    }
    // An insertion may also name the position just past the end: with one entry 1 appends, while 3
    // is refused.
    EXPECT_THROW(list.Insert(3, L"x"), EStringListError);
    EXPECT_NO_THROW(list.Insert(1, L"end"));
}

TEST(StringListTest, ACopyKeepsObjectsAliveAfterTheOriginalIsCleared) {
    TStringList original, copy;
    original.Add(L"x", std::make_shared<TTagged>(7));
    // The copy shares ownership of the object, so clearing the original does not destroy it.
    copy.Assign(original);

    original.Clear();

    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(static_cast<const TTagged&>(*copy.Objects(0)).Tag, 7);
}

} // namespace
