// The library's exports are added with the custom actions.
namespace {
[[maybe_unused]] constexpr const char* kLibraryName = "hollin";
}
