// CUPS destinations through libcups.
#include "options/dialogs/model/cups_destinations.h"

#include "platform/spooler/cups_library.h"

#include <cstdlib>

namespace tarvo::ui::dialogs::cups {

namespace {

// A connection to the configured server, or null when it does not answer in time.
class Connection {
public:
    Connection() {
        // The 1 asks for a blocking connection and the 1000 limits the attempt to that many
        // milliseconds. Without the library, or without an answer, http_ stays null, which callers
        // test through get() before using the library.
        if (const platform::CupsFunctions* cups = platform::CupsLibrary())
            http_ = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                       cups->cupsEncryption(), 1, 1000, nullptr);
    }
    ~Connection() {
        // A connection exists only if the library was loaded, so the bound functions can be used
        // here without another test.
        if (http_)
            platform::BoundCupsLibrary().httpClose(http_);
    }
    // A copy would close the same connection twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }

private:
    http_t* http_ = nullptr;
};

// Hundredths of a millimetre to thousandths of an inch.
int ToThousandthsInch(int hundredthsMm) {
    // An inch is 2540 hundredths of a millimetre, so the factor 1000/2540 is shortened to 100/254:
    // 635 gives 250, and 423 gives 166, the fraction being cut off. The wider type keeps the
    // product from overflowing.
    return static_cast<int>(static_cast<long long>(hundredthsMm) * 100 / 254);
}

}  // namespace

Destinations ListDestinations() {
    Destinations result;
    Connection connection;
    if (!connection.get())
        return result;
    cups_dest_t* dests = nullptr;
    const int count = platform::BoundCupsLibrary().cupsGetDests2(connection.get(), &dests);
    // A count of zero can mean no printers or a failed request; the last status tells them apart,
    // as the success codes end at this one.
    result.serverAnswered =
        count > 0 || platform::BoundCupsLibrary().cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // An instance is a further set of saved options for the same queue, so skipping it lists
        // each queue once.
        if (!dest.name || dest.instance)
            continue;
        // The option is a bit mask written as a decimal number. Without it the flags are 0 and the
        // printer counts as local.
        const char* type =
            platform::BoundCupsLibrary().cupsGetOption("printer-type", dest.num_options, dest.options);
        const long flags = type ? std::strtol(type, nullptr, 10) : 0;
        (flags & CUPS_PRINTER_REMOTE ? result.network : result.local).push_back(dest.name);
    }
    // The names were copied into strings above, so the array can go.
    platform::BoundCupsLibrary().cupsFreeDests(count, dests);
    return result;
}

std::optional<Margins> DestinationMargins(const std::string& name) {
    Connection connection;
    if (!connection.get())
        return std::nullopt;
    cups_dest_t* dest =
        platform::BoundCupsLibrary().cupsGetNamedDest(connection.get(), name.c_str(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<Margins> result;
    if (cups_dinfo_t* info = platform::BoundCupsLibrary().cupsCopyDestInfo(connection.get(), dest)) {
        cups_size_t size{};
        // The initialiser follows the field order of Margins: top, left, right, bottom. If the
        // size is not known, the result stays empty, while info and dest are still freed below.
        if (platform::BoundCupsLibrary().cupsGetDestMediaDefault(connection.get(), dest, info,
                                                                 CUPS_MEDIA_FLAGS_DEFAULT, &size))
            result = Margins{ToThousandthsInch(size.top), ToThousandthsInch(size.left),
                             ToThousandthsInch(size.right), ToThousandthsInch(size.bottom)};
        platform::BoundCupsLibrary().cupsFreeDestInfo(info);
    }
    platform::BoundCupsLibrary().cupsFreeDests(1, dest);
    return result;
}

}  // namespace tarvo::ui::dialogs::cups
