#pragma once

#include <QString>

#include <cstdint>

namespace krx {

// The folder where interface files the watcher read but could not use are kept, so that a batch Sorvane
// will not send again is never lost: "refused" beside the interface file, ~/.Korvex/refused for the
// add-on's own. Each is moved there whole under the name "korvexplexa-<UTC time>-<counter>.vsq", which
// sorts oldest first. The folder is bounded in count and bytes, the oldest going first, so a writer that
// keeps sending broken files cannot fill the disk; the file just kept always stays, however large (it
// was on that disk already). Files of other names in the folder are the user's and are left alone.
// Watcher thread only.
class RefusedFiles {
public:
    static constexpr const char* kFolderName = "refused";
    static constexpr int kMaxFiles = 50;
    static constexpr std::uintmax_t kMaxBytes = 64ull * 1024 * 1024;

    explicit RefusedFiles(const QString& interfaceFilePath, int maxFiles = kMaxFiles,
                          std::uintmax_t maxBytes = kMaxBytes);

    const QString& folder() const { return folder_; }

    // Moves the file into the folder and trims the folder to its bounds. The kept file's path, or empty
    // when the file could not be moved: it is then where it was.
    QString keep(const QString& path);

private:
    QString freeName();
    void trim(const QString& kept);

    QString folder_;
    int maxFiles_;
    std::uintmax_t maxBytes_;
    unsigned counter_ = 0;
};

}  // namespace krx
