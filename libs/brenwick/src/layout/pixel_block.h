#pragma once
// The pixels of one rendering, in memory mapped for them alone. A rendering made on a worker and
// dropped on the GUI thread leaves a hole in the worker's heap, which the C library keeps while
// pages are turned; a mapping goes back to the system the moment its rendering is dropped.

#include <sys/mman.h>

#include <cstddef>
#include <memory>

namespace brenwick {

class PixelBlock {
public:
    // Zeroed bytes, written at once (their pages are made now rather than one fault at a time);
    // null when the system has no memory to give.
    static std::unique_ptr<PixelBlock> Map(size_t bytes) {
        if (bytes == 0)
            return nullptr;
        void* data =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data == MAP_FAILED)
            return nullptr;
        return std::unique_ptr<PixelBlock>(new PixelBlock(static_cast<unsigned char*>(data), bytes));
    }
    ~PixelBlock() { ::munmap(data_, bytes_); }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    unsigned char* Data() const { return data_; }
    size_t Bytes() const { return bytes_; }

private:
    PixelBlock(unsigned char* data, size_t bytes) : data_(data), bytes_(bytes) {}

    unsigned char* data_;
    size_t bytes_;
};

}  // namespace brenwick
