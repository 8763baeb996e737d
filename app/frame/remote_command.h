#pragma once
// The remote-command record another process sends to the main frame: "PVOM", a command name and
// typed parameters, little-endian. Every read is checked against the record's size; the parsed
// command owns copies of its texts and blobs, and each blob keeps its length.
//
//   0  4  "PVOM"
//   4  4  not read
//   8  4  parameter count
//  12     command name: UTF-16 text and a terminating 0
//  then   parameters: u32 type, u32 byte length, then for type 8 UTF-16 text ended by 0 (the
//         length is not used), for type 37 as many bytes as the length says, for any other
//         type one 32-bit value

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvo::objects {

// The largest record taken; a larger one is refused whole.
constexpr std::size_t kMaxRemoteCommandRecord = 1u << 20;
constexpr std::uint32_t kRemoteTextParameter = 8;
constexpr std::uint32_t kRemoteBlobParameter = 37;

struct RemoteParameter {
    std::uint32_t type = 0;
    std::u16string text;              // type 8
    std::vector<std::uint8_t> bytes;  // type 37
    std::uint32_t value = 0;          // other types
};

struct RemoteCommand {
    std::u16string name;
    std::vector<RemoteParameter> parameters;
};

enum class RemoteRecord {
    Parsed,
    NotRemoteCommand,  // does not begin with "PVOM": some other WM_COPYDATA
    Malformed,         // begins with "PVOM" but does not hold what it announces
};

// On anything but Parsed the command is left empty.
RemoteRecord ParseRemoteCommandRecord(std::span<const std::uint8_t> data, RemoteCommand& command);

// The record for a command and its parameters, as a sender builds it.
std::vector<std::uint8_t> BuildRemoteCommandRecord(const RemoteCommand& command);

}  // namespace tarvo::objects
