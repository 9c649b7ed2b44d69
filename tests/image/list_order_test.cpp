/*
 * Checks the functions that insert, find, move, replace and remove elements of a pointer list by
 * element or by index. Each test builds a short list of lettered items, changes it and compares
 * the order, read as a string, with the one expected. A refused call must report 0 or null and
 * leave the order as it was. The last test is about something else: a record that deletes the
 * object handed to it.
 */
#include "image/list_order.h"

#include <gtest/gtest.h>

#include <string>

#include "image/NamedTimedRecord.h"
#include "platform/archive_object.h"

namespace {

struct Item {
    char name;
};

// A list of items a, b, c ... and its order as a string.
struct Fixture {
    // The list stores pointers into this array, so the items have to live as long as the list. No
    // test starts with more than four items, which leaves x and y outside as newcomers or as
    // anchors that are missing.
    Item items[6] = {{'a'}, {'b'}, {'c'}, {'d'}, {'x'}, {'y'}};
    PointerList<Item> list;
    explicit Fixture(int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddTail(&items[i]);
    }
    // Finds an item by letter whether or not it is in the list, which is how tests get hold of an
    // element the list does not contain.
    Item* operator[](char c)
    {
        for (Item& item : items)
            if (item.name == c)
                return &item;
        return nullptr;
    }
    // Walks the list forwards and then backwards, putting each letter of the second walk in front.
    // The strings agree only if the previous links mirror the next links, so every order check
    // also tests the linking. GetNext and GetPrev move the position on themselves.
    std::string order() const
    {
        std::string s;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            s += list.GetNext(pos)->name;
        std::string back;
        for (POSITION pos = list.GetTailPosition(); pos;)
            back.insert(back.begin(), list.GetPrev(pos)->name);
        EXPECT_EQ(s, back) << "links disagree";
        return s;
    }
};

} // namespace

TEST(ListOrder, InsertAtPutsTheElementBeforeTheIndex)
{
    struct Row {
        const char* name;
        int index;
        const char* order;
    };
    // Only indexes 0 to 2 name a place in a list of three, so index 2 puts x before c; anything
    // else appends.
    const Row rows[] = {{"index 0 is the head", 0, "xabc"},
                        {"middle", 2, "abxc"},
                        {"count goes to the tail", 3, "abcx"},
                        {"past the end", 9, "abcx"},
                        {"negative goes to the tail", -1, "abcx"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f(3);
        EXPECT_EQ(ListInsertAt(f.list, f['x'], row.index), 1);
        EXPECT_EQ(f.order(), row.order);
    }
    Fixture empty(0);
    EXPECT_EQ(ListInsertAt(empty.list, empty['x'], 5), 1);
    EXPECT_EQ(empty.order(), "x");
}

TEST(ListOrder, InsertBeforeAndAfter)
{
    Fixture f(3);
    EXPECT_EQ(ListInsertBefore(f.list, f['x'], f['b']), 1);
    EXPECT_EQ(f.order(), "axbc");
    EXPECT_EQ(ListInsertAfter(f.list, f['y'], f['c']), 1);
    EXPECT_EQ(f.order(), "axbcy");

    Fixture g(2);
    // A null anchor means the end of the list in the direction of the insert: before nothing is
    // the tail, after nothing is the head.
    EXPECT_EQ(ListInsertBefore(g.list, g['x'], nullptr), 1); // tail
    EXPECT_EQ(ListInsertAfter(g.list, g['y'], nullptr), 1);  // head
    EXPECT_EQ(g.order(), "yabx");
}

TEST(ListOrder, InsertRefusesDuplicatesAndMissingAnchors)
{
    Fixture f(3);
    // An element may be in the list only once, so b and a are refused although their anchors would
    // be acceptable.
    EXPECT_EQ(ListInsertBefore(f.list, f['b'], nullptr), 0);
    EXPECT_EQ(ListInsertAfter(f.list, f['a'], f['c']), 0);
    EXPECT_EQ(ListInsertBefore(f.list, f['x'], f['y']), 0);
    EXPECT_EQ(ListInsertAfter(f.list, f['x'], f['y']), 0);
    EXPECT_EQ(f.order(), "abc");
}

TEST(ListOrder, FindAndIndex)
{
    Fixture f(4);
    for (char c : std::string("abcd")) {
        SCOPED_TRACE(c);
        // The two indexes count from opposite ends, so they add up to the count less one: b is 1
        // from the head and 2 from the tail.
        EXPECT_EQ(ListIndexOf(f.list, f[c]) + ListReverseIndexOf(f.list, f[c]), 3);
        EXPECT_EQ(ListGetAt(f.list, ListIndexOf(f.list, f[c])), f[c]);
    }
    EXPECT_EQ(ListIndexOf(f.list, f['x']), -1);
    EXPECT_EQ(ListReverseIndexOf(f.list, f['x']), -1);
    EXPECT_EQ(ListGetAt(f.list, 4), nullptr);
    EXPECT_EQ(ListGetAt(f.list, -1), nullptr);
    EXPECT_EQ(ListFind(f.list, static_cast<Item*>(nullptr)), nullptr);
    EXPECT_EQ(f.list.GetAt(ListFind(f.list, f['c'])), f['c']);
    Fixture empty(0);
    EXPECT_EQ(ListIndexOf(empty.list, f['a']), -1);
}

TEST(ListOrder, RemoveAndReplace)
{
    Fixture f(3);
    EXPECT_EQ(ListRemove(f.list, f['b']), 1);
    EXPECT_EQ(ListRemove(f.list, f['b']), 0);
    EXPECT_EQ(f.order(), "ac");
    // Replacing returns the element that was pushed out. The list is a, c here, so index 1 gives
    // back c; replacing at the ends must also keep the head and tail right.
    EXPECT_EQ(ListReplaceAt(f.list, f['x'], 1), f['c']); // the last stays last
    EXPECT_EQ(ListReplaceAt(f.list, f['y'], 0), f['a']); // the first stays first
    EXPECT_EQ(f.order(), "yx");
    // By now a is out of the list, so the refusal comes from index 2, one past the end.
    EXPECT_EQ(ListReplaceAt(f.list, f['a'], 2), nullptr);
    EXPECT_EQ(f.order(), "yx");
}

TEST(ListOrder, MoveBeforeAndAfter)
{
    struct Row {
        const char* name;
        bool before;
        char element;
        char anchor;
        int result;
        const char* order;
    };
    const Row rows[] = {
        {"before an anchor", true, 'd', 'b', 1, "adbc"},
        {"after an anchor", false, 'a', 'c', 1, "bcad"},
        {"before null goes to the tail", true, 'a', 0, 1, "bcda"},
        {"after null goes to the head", false, 'd', 0, 1, "dabc"},
        // The element keeps its place when the anchor is missing or is the element itself.
        {"missing anchor", true, 'b', 'x', 0, "abcd"},
        {"missing anchor, after", false, 'b', 'x', 0, "abcd"},
        {"anchor is the element", true, 'c', 'c', 0, "abcd"},
        {"element not in the list", true, 'x', 'a', 0, "abcd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f(4);
        // A 0 in the table becomes a null anchor, which sends the element to the tail or head.
        // That differs from x, a real item outside the list, which makes the move fail.
        Item* anchor = row.anchor ? f[row.anchor] : nullptr;
        int result = row.before ? ListMoveBefore(f.list, f[row.element], anchor)
                                : ListMoveAfter(f.list, f[row.element], anchor);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(f.order(), row.order);
    }
}

namespace {

// Counts destructions through a reference, so the counter must outlive the object.
struct Counted : CObject {
    explicit Counted(int& deaths) : m_deaths(deaths) {}
    ~Counted() override { ++m_deaths; }
    int& m_deaths;
};

} // namespace

TEST(NamedTimedRecord, KeepsItsFieldsAndDeletesItsObject)
{
    int deaths = 0;
    {
        // The record takes over the new object. The inner block ends the record's life, so that
        // the count can be read afterwards: 0 would mean a leak, 2 a double delete.
        NamedTimedRecord record(new Counted(deaths), "name", 7, 1, 2, 3, 4);
        EXPECT_EQ(record.m_nState, 0);
        EXPECT_EQ(record.m_strName, "name");
        EXPECT_GT(record.m_tCreated, 0);
        EXPECT_EQ(record.m_nValue, 7);
        EXPECT_EQ(record.m_nX + record.m_nY, 3);
    }
    EXPECT_EQ(deaths, 1);
}
