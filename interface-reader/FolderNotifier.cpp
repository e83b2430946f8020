#include "interface-reader/FolderNotifier.hpp"

#include <uv.h>

#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace krx {
namespace {

// A folder as the file system knows it: a folder deleted and made again under the same name is another
// one, and the watch on the old one hears nothing of the new.
struct WatchedFolder {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const WatchedFolder& other) const {
        return path == other.path && device == other.device && inode == other.inode;
    }
};

std::optional<WatchedFolder> folderAt(uv_loop_t* loop, const std::string& path) {
    uv_fs_t request;
    // Without a callback the call is synchronous and never touches libuv's thread pool.
    const int result = uv_fs_stat(loop, &request, path.c_str(), nullptr);
    std::optional<WatchedFolder> folder;
    if (result == 0 && (request.statbuf.st_mode & S_IFMT) == S_IFDIR) {
        folder = WatchedFolder{path, request.statbuf.st_dev, request.statbuf.st_ino};
    }
    uv_fs_req_cleanup(&request);
    return folder;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct FolderNotifier::Loop {
    uv_loop_t loop{};
    uv_async_t wakeUp{};
    uv_timer_t timer{};
    uv_fs_event_t event{};
    bool loopReady = false;
    bool handlesReady = false;

    std::string folder;
    std::string parent;
    std::optional<WatchedFolder> watched;
    // The watch on `watched` reported its own end (deleted or moved): it must be made anew.
    bool watchEnded = false;

    bool changed = false;
    bool woken = false;
    bool timedOut = false;

    std::optional<WatchedFolder> folderToWatch() {
        if (auto own = folderAt(&loop, folder)) {
            return own;
        }
        return folderAt(&loop, parent);
    }

    // True when a new watch was started: changes before it went unseen.
    bool rearm(bool* watching) {
        const std::optional<WatchedFolder> target = folderToWatch();
        if (watched && target && *watched == *target && !watchEnded) {
            *watching = true;
            return false;
        }
        if (watched) {
            uv_fs_event_stop(&event);
            watched.reset();
        }
        watchEnded = false;
        if (target && uv_fs_event_start(&event, &Loop::onEvent, target->path.c_str(), 0) == 0) {
            watched = target;
        }
        *watching = watched.has_value();
        return *watching;
    }

    static void onEvent(uv_fs_event_t* handle, const char* name, int, int) {
        auto* self = static_cast<Loop*>(handle->data);
        self->changed = true;
        // Events about the watched folder itself carry its own name (or none); those about its
        // entries carry theirs. An entry of the same name only costs one watch made anew.
        if (self->watched && (name == nullptr || baseName(self->watched->path) == name)) {
            self->watchEnded = true;
        }
    }
    static void onWake(uv_async_t* handle) { static_cast<Loop*>(handle->data)->woken = true; }
    static void onTimer(uv_timer_t* handle) { static_cast<Loop*>(handle->data)->timedOut = true; }
};

FolderNotifier::FolderNotifier(const QString& folder) : loop_(std::make_unique<Loop>()) {
    Loop& l = *loop_;
    l.folder = QFileInfo(folder).absoluteFilePath().toStdString();
    l.parent = QFileInfo(QString::fromStdString(l.folder)).absolutePath().toStdString();
    if (uv_loop_init(&l.loop) != 0) {
        return;
    }
    l.loopReady = true;
    // The three never fail on an initialised loop but for want of descriptors; then nothing is watched.
    const bool async = uv_async_init(&l.loop, &l.wakeUp, &Loop::onWake) == 0;
    const bool timer = uv_timer_init(&l.loop, &l.timer) == 0;
    const bool event = uv_fs_event_init(&l.loop, &l.event) == 0;
    l.handlesReady = async && timer && event;
    l.wakeUp.data = l.timer.data = l.event.data = &l;
    if (!l.handlesReady) {
        // Whatever was made is closed with the loop in the destructor.
        if (async) {
            uv_close(reinterpret_cast<uv_handle_t*>(&l.wakeUp), nullptr);
        }
        if (timer) {
            uv_close(reinterpret_cast<uv_handle_t*>(&l.timer), nullptr);
        }
        if (event) {
            uv_close(reinterpret_cast<uv_handle_t*>(&l.event), nullptr);
        }
    }
}

FolderNotifier::~FolderNotifier() {
    Loop& l = *loop_;
    if (!l.loopReady) {
        return;
    }
    if (l.handlesReady) {
        uv_close(reinterpret_cast<uv_handle_t*>(&l.event), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&l.timer), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&l.wakeUp), nullptr);
    }
    // Closing completes in the loop; only then may the loop and the handles go.
    uv_run(&l.loop, UV_RUN_DEFAULT);
    uv_loop_close(&l.loop);
}

bool FolderNotifier::isAvailable() const {
    return loop_->handlesReady;
}

FolderNotifier::Wake FolderNotifier::wait(std::chrono::milliseconds timeout) {
    Loop& l = *loop_;
    if (!l.handlesReady) {
        return Wake::Unwatched;
    }
    bool watching = false;
    if (l.rearm(&watching)) {
        return Wake::Rearmed;
    }
    if (!watching) {
        return Wake::Unwatched;
    }
    l.changed = l.woken = l.timedOut = false;
    const auto ms = timeout.count() > 0 ? static_cast<std::uint64_t>(timeout.count()) : 0;
    uv_timer_start(&l.timer, &Loop::onTimer, ms, 0);
    while (!l.changed && !l.woken && !l.timedOut) {
        uv_run(&l.loop, UV_RUN_ONCE);
    }
    uv_timer_stop(&l.timer);
    // A change wins over a wake that may be left over from an earlier stop: the caller looks at its
    // stop flag before it looks at the folder anyway.
    if (l.changed) {
        return Wake::Changed;
    }
    return l.woken ? Wake::Woken : Wake::TimedOut;
}

void FolderNotifier::wake() {
    if (loop_->handlesReady) {
        uv_async_send(&loop_->wakeUp);
    }
}

}  // namespace krx
