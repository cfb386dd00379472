/*
 * Checks helpers for singly linked chains and a binary search over a sorted span. The chain
 * helpers work on any node with a next pointer and change the head through its address, so an
 * empty chain needs no special case by the caller. The nodes live on the stack and are only
 * linked, never freed.
 */
#include "foundation/containers/binary_search.hpp"
#include "foundation/containers/chains.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

struct Node {
    Node* next = nullptr;
    int value = 0;
    Node* ring = nullptr;
};

std::vector<int> Values(const Node* first) {
    std::vector<int> values;
    for (const Node* n = first; n != nullptr; n = n->next) {
        values.push_back(n->value);
    }
    return values;
}

TEST(Chains, AppendPrependAndCount) {
    Node a{nullptr, 1};
    Node b{nullptr, 2};
    Node c{nullptr, 3};
    Node d{nullptr, 4};
    Node* first = nullptr;
    AppendToChain<Node>(&first, nullptr);
    EXPECT_EQ(first, nullptr);
    AppendToChain(&first, &a);
    AppendToChain(&first, &b);
    // The prepended chain has two nodes, so its last node, not its first, must be linked to the
    // old head.
    c.next = &d;
    PrependChain(&first, &c);
    PrependChain<Node>(&first, nullptr);
    EXPECT_EQ(Values(first), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(CountListNodes(first), 4U);
    EXPECT_EQ(CountListNodes<Node>(nullptr), 0U);
    // Counting stops at the limit, 3 of 4 nodes here.
    EXPECT_EQ(CountListNodesUpTo(3, first), 3U);
    EXPECT_EQ(CountListNodesUpTo(9, first), 4U);
}

TEST(Chains, FindPredecessorInRing) {
    Node a{nullptr, 1};
    Node b{nullptr, 2};
    Node c{nullptr, 3};
    a.next = &b;
    b.next = &c;
    c.next = &a;
    c.ring = &a;
    // The member pointer names where the walk starts: from c.ring, which is a, it follows next
    // until a node points to c, and that is b.
    EXPECT_EQ(FindPredecessorInRing(&c, &Node::ring), &b);
    b.ring = &c;
    c.next = nullptr;
    // Once c ends the chain, the walk from c reaches null without meeting b.
    EXPECT_EQ(FindPredecessorInRing(&b, &Node::ring), nullptr);
}

TEST(BinarySearch, FindsAMatchOrTheInsertionPoint) {
    const std::vector<int> records = {10, 20, 30, 40};
    const auto index = [&](int key) {
        return BinarySearchIndex(key, std::span<const int>(records), CompareInts);
    };
    EXPECT_EQ(index(30), 2U);
    EXPECT_EQ(index(10), 0U);
    EXPECT_EQ(index(5), 0U);
    // 25 belongs before 30 and gives 2, the same index as a match on 30, so the caller must
    // compare the record to tell them apart.
    EXPECT_EQ(index(25), 2U);
    EXPECT_EQ(index(50), 4U);
    EXPECT_EQ(BinarySearchIndex(1, std::span<const int>(), CompareInts), 0U);
}

} // namespace

} // namespace kv
