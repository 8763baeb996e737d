#pragma once
// A named block of memory shared between processes of the same user (POSIX shared memory).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SharedMemory {
public:
    enum class Opened { Failed, Created, Foreign };

    SharedMemory() = default;
    ~SharedMemory();  // unmaps; unlinks only when Unlink was asked for
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates the object `name` ("/Name") exclusively with mode 0600, zero-filled. Shared memory
    // outlives its processes here, so an object of the current user already under the name is a
    // leftover of an earlier process (one with the same id, say) and is replaced. One of another
    // user is left as it is and answered Foreign, with nothing mapped: its contents are not ours
    // to trust, nor its name ours to take.
    Opened Create(const std::string& name, std::size_t size);
    // Maps an existing object of another process for reading and writing; false when it is
    // missing, smaller than `size`, not owned by the current user or open to others.
    bool OpenExisting(const std::string& name, std::size_t size);

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool IsOpen() const { return data_ != nullptr; }
    // The names ("/Name") of the objects of this user whose names start with `prefix` ("/Name"
    // too), in no set order.
    static std::vector<std::string> OwnNames(std::string_view prefix);
    // Removes the object `name` when it is one of this user's; false otherwise.
    static bool RemoveOwn(const std::string& name);

    // Removes the name now; the mapping stays valid until this object is destroyed.
    void Unlink();
    void Close();

private:
    std::string name_;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
