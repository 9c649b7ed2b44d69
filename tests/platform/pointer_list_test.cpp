/*
 * Checks a list of pointers addressed by POSITION, where null means no position. One test builds a
 * four-item list from both ends and the middle, then takes it apart again, comparing the order at
 * each stage.
 */
#include "platform/pointer_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string order(const PointerList<const char>& list)
{
    std::string s;
    // GetNext returns the item at pos and moves pos on, so the loop ends when it becomes null
    // after the tail.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        s += *list.GetNext(pos);
    return s;
}

} // namespace

TEST(PointerList, InsertsRemovesAndFindsByPosition)
{
    const char a = 'a', b = 'b', c = 'c', d = 'd';
    PointerList<const char> list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(&b);
    list.AddHead(&a);
    list.InsertAfter(nullptr, &d); // null: at the tail
    list.InsertBefore(list.Find(&d), &c);
    EXPECT_EQ(order(list), "abcd");
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.Find(&a, list.Find(&a)), nullptr); // searches after the start

    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    list.RemoveAt(list.Find(&b));
    EXPECT_EQ(order(list), "c");
    EXPECT_EQ(list.GetHead(), &c);
    EXPECT_EQ(list.GetTail(), &c);
    list.RemoveAll();
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}
