// The spooler's printers, default printer and a queue's forms on a CUPS server, over IPP.
#include "platform/spooler/cups_library.h"
#include "platform/storage/folders.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_internal.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace platform::spooler {

namespace detail::cups {

namespace {

// The PPD of the PDF back end, as Debian's package installs it.
constexpr char kPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// Matched as a prefix of a port name, so `kPdfDevice` ("cups-pdf:/") and longer URIs of that
// scheme both count as the PDF back end. The match is case sensitive.
constexpr char kPdfScheme[] = "cups-pdf:";
// A local server answers at once; a remote one gets a second.
constexpr int kConnectTimeoutMs = 1000;

// unique_ptr skips the deleter for null, so it runs only for a connection that `httpConnect2`
// made. That takes a bound table, so the dereference in `BoundCupsLibrary` holds.
struct HttpClose {
    void operator()(http_t* http) const { BoundCupsLibrary().httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// Frees responses only. A request belongs to `Send`, which has libcups free it, and must not be
// put into a `Response` as well.
struct IppDelete {
    void operator()(ipp_t* ipp) const { BoundCupsLibrary().ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

// The server the user's settings name, read afresh: libcups keeps the first answer per thread.
// None without libcups, as when no server answers.
Connection Connect() {
    const CupsFunctions* cups = CupsLibrary();
    if (cups == nullptr) {
        return nullptr;
    }
    // Has to come before `cupsServer()` below: it drops the name this thread holds, so that the
    // next read goes back to the environment and client.conf.
    cups->cupsSetServer(nullptr);
    return Connection(cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                         cups->cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
}

// Folds IPP statuses into the Win32 numbers the spooler reports. "Not found" becomes
// ERROR_INVALID_PRINTER_NAME, which `EnumQueues`, `GetDefault` and `AddQueue` then read in their
// own way, so changing that mapping changes all three.
DWORD ErrorOf(ipp_status_t status) {
    switch (status) {
        // In the two longer OK statuses the server did the work but ignored, replaced or found
        // conflicting some attributes; the operation still counts as done.
        case IPP_STATUS_OK:
        case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
        case IPP_STATUS_OK_CONFLICTING:
            return ERROR_SUCCESS;
        case IPP_STATUS_ERROR_NOT_FOUND:
            return ERROR_INVALID_PRINTER_NAME;
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
            return ERROR_ACCESS_DENIED;
        // The same number the callers give when `Connect` fails, so a server that refuses service
        // looks like one that is not there.
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_INTERNAL:
            return ERROR_SERVICE_NOT_ACTIVE;
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

// A queue name CUPS takes: printable, no blank, "/", "#" or "\", at most 127 bytes.
bool IsQueueName(std::string_view name) {
    if (name.empty() || name.size() > 127) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would fall under the `<=
        // ' '` test. As unsigned it is 195 and passes, so names with accented letters are taken.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || c == '/' || c == '#' || c == '\\') {
            return false;
        }
    }
    return true;
}

// Builds a request that the caller owns until it goes to `Send`. An empty `queue` leaves out the
// printer-uri, as the server-wide operations (list, get default) need.
ipp_t* NewRequest(ipp_op_t op, std::string_view queue) {
    ipp_t* request = BoundCupsLibrary().ippNewRequest(op);
    if (!queue.empty()) {
        char uri[HTTP_MAX_URI];
        BoundCupsLibrary().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                                            0, "/printers/%s", std::string(queue).c_str());
        // The target goes in before the user name, since IPP wants it directly after the charset
        // and language that `ippNewRequest` puts first. The value is copied, so `uri` may go out
        // of scope.
        BoundCupsLibrary().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    BoundCupsLibrary().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                                    BoundCupsLibrary().cupsUser());
    return request;
}

// Sends the request (freed here) and answers its error; the response when asked for.
DWORD Send(http_t* http, ipp_t* request, const char* resource, Response* response = nullptr,
           const char* file = nullptr) {
    // Both calls free `request` whether or not they succeed, so no caller may touch it afterwards.
    // The answer can be null when the exchange itself failed.
    Response answer(file != nullptr ? BoundCupsLibrary().cupsDoFileRequest(http, request, resource, file)
                                    : BoundCupsLibrary().cupsDoRequest(http, request, resource));
    // libcups keeps the last status per thread, so it is read before another request on this
    // thread can replace it.
    const DWORD err = ErrorOf(BoundCupsLibrary().cupsLastError());
    // The response is handed over on errors too and may then be null; callers look at the returned
    // error before they walk it. When nobody asks for it, `answer` frees it on return.
    if (response != nullptr) {
        *response = std::move(answer);
    }
    return err;
}

// The first value of the attribute. A missing attribute or one that holds no string gives an empty
// string, so callers need no null check.
std::string Text(ipp_attribute_t* attr) {
    const char* text = attr != nullptr ? BoundCupsLibrary().ippGetString(attr, 0, nullptr) : nullptr;
    return text != nullptr ? text : std::string();
}

// `QueueFrom` has one branch for each of these names. A property added there has to be requested
// here too, or the server need not send it.
const char* const kQueueAttributes[] = {"printer-name",     "printer-info",           "printer-location",
                                        "device-uri",       "printer-make-and-model", "printer-state",
                                        "queued-job-count", "printer-type",           "printer-is-shared"};

// One queue of a response, starting at its first attribute; the printer type beside it.
PRINTER_INFO_2 QueueFrom(ipp_t* response, ipp_attribute_t*& attr, int& type) {
    // Leaves `attr` on the first attribute outside this printer's group, or null at the end, which
    // is where `EnumQueues` picks up the next queue.
    PRINTER_INFO_2 info;
    // None of the requested attributes carries these, so each queue reports the defaults that
    // PRINTER_INFO_2 documents for empty fields.
    info.pPrintProcessor = "winprint";
    info.pDatatype = "RAW";
    info.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL;
    type = 0;
    // In a list of printers libcups puts a separator with another group tag between two queues;
    // that ends the loop, so the attributes of neighbours do not mix.
    for (; attr != nullptr && BoundCupsLibrary().ippGetGroupTag(attr) == IPP_TAG_PRINTER;
         attr = BoundCupsLibrary().ippNextAttribute(response)) {
        // A nameless attribute yields a null pointer, from which a string_view must not be built.
        const std::string_view name =
            BoundCupsLibrary().ippGetName(attr) != nullptr ? BoundCupsLibrary().ippGetName(attr) : "";
        if (name == "printer-name") {
            info.pPrinterName = Text(attr);
        } else if (name == "printer-info") {
            info.pComment = Text(attr);
        } else if (name == "printer-location") {
            info.pLocation = Text(attr);
        } else if (name == "device-uri") {
            info.pPortName = Text(attr);
        } else if (name == "printer-make-and-model") {
            info.pDriverName = Text(attr);
        } else if (name == "printer-state") {
            // Only "stopped" maps to paused; idle and processing both report 0.
            info.Status =
                BoundCupsLibrary().ippGetInteger(attr, 0) == IPP_PSTATE_STOPPED ? PRINTER_STATUS_PAUSED : 0;
        } else if (name == "queued-job-count") {
            info.cJobs = static_cast<DWORD>(BoundCupsLibrary().ippGetInteger(attr, 0));
        } else if (name == "printer-type") {
            // A set of CUPS_PRINTER_ bits. It is passed out beside `info` because PRINTER_INFO_2
            // has no field for it, and the callers filter classes and remote queues by it.
            type = BoundCupsLibrary().ippGetInteger(attr, 0);
        } else if (name == "printer-is-shared" && BoundCupsLibrary().ippGetBoolean(attr, 0)) {
            info.Attributes |= PRINTER_ATTRIBUTE_SHARED;
        }
    }
    return info;
}

// Belongs to the operation group, so it has to be added before any attribute of the printer group.
void AskForQueueAttributes(ipp_t* request) {
    BoundCupsLibrary().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                                     static_cast<int>(std::size(kQueueAttributes)), nullptr,
                                     kQueueAttributes);
}

// The PDF back end's PPD naming the make and model: its model lines rewritten.
std::string PpdText(std::string_view makeAndModel) {
    std::ifstream in(kPdfPpd, std::ios::binary);
    std::string out;
    // Cut to 120 bytes, so a longer driver name comes back shortened when the queue is read later.
    const std::string quoted = "\"" + std::string(makeAndModel.substr(0, 120)) + "\"";
    for (std::string line; std::getline(in, line);) {
        if (!makeAndModel.empty() &&
            (line.rfind("*ModelName:", 0) == 0 || line.rfind("*NickName:", 0) == 0)) {
            // Keeps the keyword up to its colon and replaces the rest: with the model "Acme 5", a
            // line starting "*NickName:" becomes `*NickName: "Acme 5"`.
            line = line.substr(0, line.find(':') + 1) + " " + quoted;
        } else if (!makeAndModel.empty() && line.rfind("*ShortNickName:", 0) == 0) {
            // The PPD format allows a short nickname at most 31 characters, hence the tighter cut
            // than for the other two lines.
            line = "*ShortNickName: \"" + std::string(makeAndModel.substr(0, 31)) + "\"";
        }
        out += line + "\n";
    }
    return out;
}

// A private temporary file that is removed with this object.
class TempFile {
public:
    // Reports failure through an empty `Path()` rather than an exception, so the creator has to
    // test it before use.
    explicit TempFile(const std::string& text) {
        std::string pattern = (folders::TempPath() / "penvale-ppd-XXXXXX").string();
        // Replaces the X's in place, hence the writable string, and creates the file for this user
        // alone.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            return;
        }
        // Set only once the file exists, so the destructor cannot remove a path this object did
        // not create.
        path_ = pattern;
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // `close` stands first so that the descriptor is released even after a short write. Its
        // own result counts too, since some write errors show up only there.
        if (close(fd) != 0 || !written) {
            unlink(path_.c_str());
            path_.clear();
        }
    }
    ~TempFile() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    // A copy would remove the same file a second time, and while the other object still relies on
    // it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    // Either empty or the path of a completely written file.
    std::string path_;
};

}  // namespace

// Opens a real connection and drops it at once. The answer holds for that moment only, which is
// why each operation below connects again and can still return ERROR_SERVICE_NOT_ACTIVE.
bool Answers() {
    return Connect() != nullptr;
}

DWORD FindQueue(std::string_view name, PRINTER_INFO_2& info) {
    // Names CUPS could not hold are refused before any connection is made, with the same error as
    // a queue that does not exist.
    if (!IsQueueName(name)) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    ipp_t* request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    AskForQueueAttributes(request);
    Response response;
    if (const DWORD err = Send(http.get(), request, "/", &response); err != ERROR_SUCCESS) {
        return err;
    }
    ipp_attribute_t* attr = BoundCupsLibrary().ippFirstAttribute(response.get());
    // The response opens with operation attributes such as the charset; they are skipped to reach
    // the printer's group.
    while (attr != nullptr && BoundCupsLibrary().ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
        attr = BoundCupsLibrary().ippNextAttribute(response.get());
    }
    int type = 0;
    info = QueueFrom(response.get(), attr, type);
    // A class is reported as an unknown printer, in line with `EnumQueues`, which leaves classes
    // out.
    return info.pPrinterName.empty() || (type & CUPS_PRINTER_CLASS) != 0 ? ERROR_INVALID_PRINTER_NAME
                                                                         : ERROR_SUCCESS;
}

DWORD EnumQueues(DWORD flags, std::vector<PRINTER_INFO_2>& queues) {
    queues.clear();
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    ipp_t* request = NewRequest(IPP_OP_CUPS_GET_PRINTERS, {});
    AskForQueueAttributes(request);
    Response response;
    const DWORD err = Send(http.get(), request, "/", &response);
    if (err == ERROR_INVALID_PRINTER_NAME) {
        return ERROR_SUCCESS;  // a server without printers answers "not found"
    }
    if (err != ERROR_SUCCESS) {
        return err;
    }
    ipp_attribute_t* attr = BoundCupsLibrary().ippFirstAttribute(response.get());
    // No step is needed after `QueueFrom`: it starts on a printer attribute, so it consumes at
    // least one and the loop always moves on.
    while (attr != nullptr) {
        if (BoundCupsLibrary().ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            attr = BoundCupsLibrary().ippNextAttribute(response.get());
            continue;
        }
        int type = 0;
        PRINTER_INFO_2 info = QueueFrom(response.get(), attr, type);
        // Remote queues are this spooler's connections; classes are no printers.
        const DWORD kind = (type & CUPS_PRINTER_REMOTE) != 0 ? PRINTER_ENUM_CONNECTIONS : PRINTER_ENUM_LOCAL;
        // With PRINTER_ENUM_LOCAL (2) alone, a remote queue has kind 4 and 2 & 4 is 0, so it is
        // dropped; flags 6 take both kinds.
        if (!info.pPrinterName.empty() && (type & CUPS_PRINTER_CLASS) == 0 && (flags & kind) != 0) {
            queues.push_back(std::move(info));
        }
    }
    return ERROR_SUCCESS;
}

DWORD AddQueue(const PRINTER_INFO_2& info) {
    if (!IsQueueName(info.pPrinterName)) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    if (info.pPortName.find(":/") == std::string::npos) {
        return ERROR_UNKNOWN_PORT;  // the device is a URI
    }
    const bool pdf = info.pPortName.rfind(kPdfScheme, 0) == 0;
    if (pdf && !PdfDriverInstalled()) {
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    }
    PRINTER_INFO_2 existing;
    // The request below also modifies a queue that exists, so without this lookup adding a taken
    // name would overwrite its settings. Only "no such printer" lets the call go on; other errors
    // are passed to the caller.
    if (const DWORD err = FindQueue(info.pPrinterName, existing); err != ERROR_INVALID_PRINTER_NAME) {
        return err == ERROR_SUCCESS ? ERROR_PRINTER_ALREADY_EXISTS : err;
    }
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    ipp_t* request = NewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, info.pPrinterName);
    BoundCupsLibrary().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                                    info.pPortName.c_str());
    BoundCupsLibrary().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                                    info.pComment.c_str());
    BoundCupsLibrary().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr,
                                    info.pLocation.c_str());
    BoundCupsLibrary().ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-shared",
                                     (info.Attributes & PRINTER_ATTRIBUTE_SHARED) != 0 ? 1 : 0);
    // CUPS creates a queue stopped and rejecting jobs unless told otherwise; this and the idle
    // state below make it usable at once.
    BoundCupsLibrary().ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    BoundCupsLibrary().ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state",
                                     IPP_PSTATE_IDLE);
    // Other devices get no PPD, and `pDriverName` is not sent for them. The administrative
    // operations are posted to "/admin/", the path where CUPS applies its rules for
    // administrators.
    if (!pdf) {
        return Send(http.get(), request, "/admin/");
    }
    const TempFile ppd(PpdText(info.pDriverName));
    if (ppd.Path().empty()) {
        // Elsewhere `Send` disposes of the request; this path never reaches it, so the request is
        // freed by hand.
        BoundCupsLibrary().ippDelete(request);
        return ERROR_CANTWRITE;
    }
    // libcups opens the PPD by its path while sending, so `ppd` has to live until `Send` returns;
    // its destructor removes the file after that.
    return Send(http.get(), request, "/admin/", nullptr, ppd.Path().c_str());
}

DWORD DeleteQueue(std::string_view name) {
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    return Send(http.get(), NewRequest(IPP_OP_CUPS_DELETE_PRINTER, name), "/admin/");
}

DWORD PurgeQueue(std::string_view name) {
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    return Send(http.get(), NewRequest(IPP_OP_PURGE_JOBS, name), "/admin/");
}

DWORD GetDefault(std::string& name) {
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    Response response;
    const DWORD err = Send(http.get(), NewRequest(IPP_OP_CUPS_GET_DEFAULT, {}), "/", &response);
    // A server without a default destination answers "not found", which callers of
    // `GetDefaultPrinter` know as ERROR_FILE_NOT_FOUND. `name` is written only on success.
    if (err == ERROR_INVALID_PRINTER_NAME) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (err != ERROR_SUCCESS) {
        return err;
    }
    const std::string found =
        Text(BoundCupsLibrary().ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME));
    if (found.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    name = found;
    return ERROR_SUCCESS;
}

DWORD SetDefault(std::string_view name) {
    std::string target(name);
    if (target.empty()) {
        // The first printer, as the emulated spooler picks; CUPS cannot be left without a default
        // through IPP, so with no printers there is nothing to do.
        std::vector<PRINTER_INFO_2> queues;
        if (const DWORD err = EnumQueues(PRINTER_ENUM_LOCAL, queues); err != ERROR_SUCCESS) {
            return err;
        }
        if (queues.empty()) {
            return ERROR_SUCCESS;
        }
        target = queues.front().pPrinterName;
    } else if (PRINTER_INFO_2 info; FindQueue(target, info) != ERROR_SUCCESS) {
        // Any failed lookup ends here, including a server that stopped answering, so the caller
        // sees an invalid name in that case too.
        return ERROR_INVALID_PRINTER_NAME;
    }
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    return Send(http.get(), NewRequest(IPP_OP_CUPS_SET_DEFAULT, target), "/admin/");
}

// Calls `use` (http, dest, info) with the queue's destination and its media information.
template <class Use>
DWORD WithMediaInfo(std::string_view name, Use use) {
    const Connection http = Connect();
    if (!http) {
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    // The string_view need not end in a null byte, hence the temporary string, which lives until
    // the call returns.
    cups_dest_t* dest = BoundCupsLibrary().cupsGetNamedDest(http.get(), std::string(name).c_str(), nullptr);
    if (dest == nullptr) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    cups_dinfo_t* info = BoundCupsLibrary().cupsCopyDestInfo(http.get(), dest);
    // `dest` and `info` are freed right after `use` returns, so it must copy out what it wants to
    // keep and must not free either. It is not called for a queue without media information.
    const DWORD err = info != nullptr ? use(http.get(), dest, info) : ERROR_NOT_SUPPORTED;
    if (info != nullptr) {
        BoundCupsLibrary().cupsFreeDestInfo(info);
    }
    BoundCupsLibrary().cupsFreeDests(1, dest);
    return err;
}

DWORD QueueForms(std::string_view name, std::vector<FORM_INFO_1>& forms) {
    forms.clear();
    return WithMediaInfo(name, [&](http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
        const int count =
            BoundCupsLibrary().cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            cups_size_t size{};
            if (!BoundCupsLibrary().cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                                            &size) ||
                size.width <= 0 || size.length <= 0) {
                continue;
            }
            // "iso_a4_210x297mm_borderless": the paper is the first three parts, its common name
            // ("A4") where it has one.
            const std::string_view raw = size.media;
            // Ends at the third underscore: for the name above `cut` goes 3, 6, 16, leaving
            // "iso_a4_210x297mm". With no third underscore it becomes npos and the whole name is
            // kept; the npos test also stops the loop before `cut + 1` could wrap to 0.
            std::size_t cut = 0;
            for (int part = 0; part < 3 && cut != std::string_view::npos; ++part) {
                cut = raw.find('_', cut == 0 ? 0 : cut + 1);
            }
            const std::string paper(raw.substr(0, cut));
            const pwg_media_t* media = BoundCupsLibrary().pwgMediaForPWG(paper.c_str());
            std::string formName = media != nullptr && media->ppd != nullptr ? media->ppd : paper;
            // Hundredths of a millimetre to thousandths.
            const LONG width = size.width * 10;
            const LONG length = size.length * 10;
            // CUPS gives margins as widths, the form wants edges. A4 with 635 on each side has
            // width 210000, left 6350 and right 210000 - 6350 = 203650.
            FORM_INFO_1 form{
                FORM_PRINTER,
                std::move(formName),
                {width, length},
                {size.left * 10, size.top * 10, width - size.right * 10, length - size.bottom * 10}};
            // The same paper again (borderless, another tray): the one with the printer's margins wins.
            const bool borderless = raw.find("_borderless") != std::string_view::npos;
            auto same = std::find_if(forms.begin(), forms.end(),
                                     [&](const FORM_INFO_1& f) { return SameName(f.pName, form.pName); });
            // A borderless entry stays only while no other version of the paper follows. A later
            // one with margins replaces it in place, so the list keeps the order of first
            // appearance.
            if (same == forms.end()) {
                forms.push_back(std::move(form));
            } else if (!borderless) {
                *same = std::move(form);
            }
        }
        return ERROR_SUCCESS;
    });
}

DWORD QueueDeviceCaps(std::string_view name, DEVICE_CAPS& caps) {
    // Filled inside the callback and used after it: a plain struct that outlives the destination
    // information freed by `WithMediaInfo`.
    cups_size_t size{};
    const DWORD err = WithMediaInfo(name, [&](http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
        return BoundCupsLibrary().cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT,
                                                          &size) != 0 &&
                       size.width > 0 && size.length > 0
                   ? ERROR_SUCCESS
                   : ERROR_NOT_SUPPORTED;
    });
    if (err != ERROR_SUCCESS) {
        return err;
    }
    // The default paper and its margins, at the resolution the emulated printers report.
    constexpr LONG kDpi = 600;
    auto dots = [](int hundredthsMm) {
        // An inch is 2540 hundredths of a millimetre: A4's 21000 gives 21000 * 600 / 2540 = 4960,
        // rounded down. The product is taken in 64 bits because very long media, beyond about 35
        // m, would overflow 32.
        return static_cast<LONG>(static_cast<long long>(hundredthsMm) * kDpi / 2540);
    };
    caps.logPixelsX = kDpi;
    caps.logPixelsY = kDpi;
    // Whole millimetres, rounded down: 21000 less two margins of 635 is 19730, so 197.
    caps.horzSize = (size.width - size.left - size.right) / 100;
    caps.vertSize = (size.length - size.top - size.bottom) / 100;
    caps.physicalWidth = dots(size.width);
    caps.physicalHeight = dots(size.length);
    caps.physicalOffsetX = dots(size.left);
    caps.physicalOffsetY = dots(size.top);
    // Converted from the printable width itself, not from the dots above: 19730 gives 4660. As
    // each value is rounded down alone, offsets and printable size may add up to slightly less
    // than the physical page.
    caps.horzRes = dots(size.width - size.left - size.right);
    caps.vertRes = dots(size.length - size.top - size.bottom);
    return ERROR_SUCCESS;
}

}  // namespace detail::cups

Backend ActiveBackend() {
    // Nothing is cached, so each call costs a connection attempt, and two calls in a row can
    // differ when the server starts or stops between them.
    return detail::cups::Answers() ? Backend::Cups : Backend::Emulated;
}

std::string CupsServerName() {
    const CupsFunctions* cups = CupsLibrary();
    if (cups == nullptr) {
        return {};
    }
    // Same reset as in `Connect`, so the name shown is the one the next connection would use. The
    // result is copied into the returned string, as libcups owns the buffer.
    cups->cupsSetServer(nullptr);
    return cups->cupsServer();
}

bool PdfDriverInstalled() {
    const char* serverBin = std::getenv("CUPS_SERVERBIN");
    // Only an absolute path is taken from the environment; an empty or relative value falls back
    // to the default folder.
    const std::filesystem::path bin = serverBin != nullptr && *serverBin == '/' ? serverBin : "/usr/lib/cups";
    // The back end need only exist, since the CUPS server runs it, while the PPD must be readable
    // because `PpdText` reads it in this process.
    return access((bin / "backend" / "cups-pdf").c_str(), F_OK) == 0 &&
           access(detail::cups::kPdfPpd, R_OK) == 0;
}

}  // namespace platform::spooler
