#pragma once
// Memory of the texts Variants share, recycled per thread: the blocks that
// hold a text and its count, and the buffers of large texts. Scripts make
// and drop texts by the hundred thousand, and build long texts in place;
// recycling spares them a round trip through the allocator for every text,
// and fresh pages of memory at every doubling of a long text.
#include <cstddef>
#include <string>

namespace clavo::com {

// Texts from this many units on are large: their buffers are recycled.
inline constexpr std::size_t kLargeTextUnits = std::size_t(1) << 15;

// Room in `text` (being built in place) for `more` units beyond its size:
// twice the capacity or more, in a large buffer this thread let go of
// before where one fits. What `text` held moves to the new buffer, so a
// view into it must be taken again.
void growText(std::u16string& text, std::size_t more);

namespace detail {
// For Variant: a block for a text, and a block given back (its text
// destroyed); the buffer of a text about to go, kept when large (it leaves
// `text` empty).
void* takeTextBlock(std::size_t size);
void keepTextBlock(void* block, std::size_t size) noexcept;
void keepTextBuffer(std::u16string& text) noexcept;
}  // namespace detail

}  // namespace clavo::com
