// Base of the client's vendor information.
#include "brenwick/client.h"

#include "brenwick/export.h"

// Stores the client's id, a null one as empty, for init to copy into the descriptive fields.
CTarvoVendorInfo::CTarvoVendorInfo(const wchar_t* id) : appId(id ? id : L"") {}

CTarvoVendorInfo::~CTarvoVendorInfo() = default;

bool CTarvoVendorInfo::init() {
    // Without an id nothing below is written, so the fields keep their earlier values.
    if (appId.empty())
        return false;
    text1 = appId;
    text2 = "Brenwick stand-in";
    text3 = BRENWICK_VERSION;
    data.size = sizeof data;
    data.version = 1;
    data.flags = 0;
    return true;
}
