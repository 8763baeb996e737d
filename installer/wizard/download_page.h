#pragma once
// What the install page offers the download phase: its step rows, status line and progress bar.
// Every member runs on the user-interface thread; the phase marshals its calls there.

#include <optional>
#include <string>

class wxWindow;

namespace quenby {

// Row pictures of the step list.
enum RowImage : int { kRowWaiting = 0, kRowRunning = 1, kRowDone = 2, kRowFailed = 3 };

// Key of the download row in the page's row index.
inline constexpr const char* kDownloadRowKey = "DOWNLOAD_INDEX";

class DownloadPage {
public:
    virtual ~DownloadPage() = default;

    // Whether the page's window still exists.
    virtual bool IsWindowAlive() = 0;
    // The window that owns the page's questions; null when none.
    virtual wxWindow* GetPageWindow() = 0;
    // The row recorded under a key of the row index; nullopt when none is.
    virtual std::optional<int> FindRow(const std::string& key) = 0;
    virtual void SetRow(int row, const std::string& text, int image) = 0;
    virtual void SetRowText(int row, const std::string& text) = 0;
    // The status line below the rows.
    virtual void SetStatusText(const std::string& text) = 0;
    // The progress bar: its range is 0 .. maximum.
    virtual void SetProgressRange(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual int GetProgressPosition() = 0;
};

}  // namespace quenby
