// The pixels of a rendering in memory mapped for them alone: made at once, gone from the process
// as soon as the block is dropped.
#include "layout/pixel_block.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

using brenwick::PixelBlock;

TEST(PixelBlockTest, IsZeroedMemoryMadeAtOnceAndGivenBackWhenDropped) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // A page of 820 x 1061 pixels, 4 bytes each; a block smaller than a memory page.
    for (const size_t bytes : {size_t{820} * 1061 * 4, size_t{100}}) {
        SCOPED_TRACE(bytes);
        std::unique_ptr<PixelBlock> block = PixelBlock::Map(bytes);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->Bytes(), bytes);
        unsigned char* data = block->Data();
        const size_t pages = (bytes + page - 1) / page;
        std::vector<unsigned char> resident(pages);
        ASSERT_EQ(mincore(data, bytes, resident.data()), 0) << "not whole memory pages of its own";
        size_t made = 0;
        for (unsigned char r : resident)
            made += r & 1;
        EXPECT_EQ(made, pages);
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; ++i)
            nonzero += data[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        block.reset();
        errno = 0;
        EXPECT_EQ(mincore(data, bytes, resident.data()), -1);
        EXPECT_EQ(errno, ENOMEM) << "still mapped after the block was dropped";
    }
    EXPECT_FALSE(PixelBlock::Map(0));
}

}  // namespace
