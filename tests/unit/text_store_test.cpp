// The store of learned texts: every text it gives back keeps its bytes while
// later texts fill blocks, outgrow them and are taken back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_store.h"

namespace {

std::string_view keep(TextStore& store, std::string_view text) {
    store.append(text);
    return store.close();
}

// A text of `size` bytes that differs from its neighbours at every offset.
std::string patterned(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>((i * 31 + seed * 7) % 251);
    }
    return text;
}

TEST(TextStore, KeptTextsSurviveEveryLaterText) {
    // Sizes from empty to several blocks, so that texts end blocks, open new
    // ones and take blocks of their own in every order.
    std::mt19937 rng(5);
    TextStore store;
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    for (unsigned i = 0; i < 3000; ++i) {
        const std::size_t size = rng() % 10 == 0 ? rng() % 300000 : rng() % 120;
        texts.push_back(patterned(size, i));
        views.push_back(keep(store, texts.back()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(views[i], texts[i]) << "text " << i << " of " << texts[i].size() << " bytes";
    }
}

TEST(TextStore, OpenTextGrowsPieceByPieceInOnePiece) {
    TextStore store;
    const std::string_view before = keep(store, "kept before");
    std::string expected;
    for (unsigned piece = 0; piece < 500; ++piece) {
        const std::string text = patterned(1 + piece * 3, piece);
        store.append(text);
        expected += text;
        ASSERT_EQ(store.openText(), expected) << "after piece " << piece;
    }
    const std::string_view grown = store.close();
    EXPECT_EQ(grown, expected);
    EXPECT_EQ(keep(store, "kept after"), "kept after");
    EXPECT_EQ(before, "kept before");
    EXPECT_EQ(grown, expected);
}

TEST(TextStore, DiscardedTextTakesNothingKeptWithIt) {
    TextStore store;
    const std::string_view first = keep(store, "first");
    store.append("taken ");
    store.append("back");
    store.discardOpen();
    EXPECT_EQ(store.openText(), "");
    const std::string_view second = keep(store, "second");
    // A discarded text that outgrew its block and moved.
    store.append(patterned(200000, 1));
    store.discardOpen();
    const std::string_view third = keep(store, "third");
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
    EXPECT_EQ(third, "third");
}

TEST(TextStore, EmptyTextsAndClearing) {
    TextStore store;
    EXPECT_EQ(store.close(), "");
    EXPECT_EQ(keep(store, std::string_view()), "");
    EXPECT_EQ(store.capacity(), 0u) << "an empty text needs no block";
    EXPECT_EQ(keep(store, "x"), "x");
    EXPECT_GT(store.capacity(), 0u);
    store.clear();
    EXPECT_EQ(store.capacity(), 0u);
    EXPECT_EQ(keep(store, "after clearing"), "after clearing");
}

}  // namespace
