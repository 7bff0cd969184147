// The class library's map: set, replace, look up, remove, walk.
#include <platform/win/CMap.h>

#include <gtest/gtest.h>

#include <set>

TEST(CMapTest, SetLookUpRemoveAndWalk)
{
    CMap<int, int, const char*, const char*> map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt(1, "one");
    map.SetAt(2, "two");
    // Key 1 is already present, so its value is replaced and the count stays 2.
    map.SetAt(1, "uno");
    EXPECT_EQ(map.GetCount(), 2);
    const char* value = nullptr;
    EXPECT_TRUE(map.Lookup(1, value));
    EXPECT_STREQ(value, "uno");
    EXPECT_FALSE(map.Lookup(3, value));
    std::set<int> keys;
    // A hash map promises no order, so the keys are collected in a set. GetNextAssoc advances pos
    // and makes it null after the last pair, which ends the loop.
    POSITION pos = map.GetStartPosition();
    while (pos) {
        int key = 0;
        map.GetNextAssoc(pos, key, value);
        keys.insert(key);
    }
    EXPECT_EQ(keys, (std::set<int>{1, 2}));
    EXPECT_TRUE(map.RemoveKey(2));
    // A second removal reports that the key is gone.
    EXPECT_FALSE(map.RemoveKey(2));
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}
