#pragma once

#include <QString>

#include <chrono>
#include <memory>

namespace krx {

// Lets the watcher sleep until the operating system reports a change in the folder of the interface
// file (inotify here, FSEvents or kqueue on macOS, all behind libuv's one interface) instead of looking
// every few milliseconds. Notifications are a hint, never a promise: they can be lost (the folder deleted
// and made again, a file system that sends none), so the caller still looks now and then.
//
// While the folder is missing, its parent is watched instead, so that the folder's creation wakes the
// watcher too. The watched folder is checked before every wait and watched anew when it was replaced.
//
// Threads: wait() on one thread at a time (the watcher's); wake() on any thread while the object lives.
class FolderNotifier {
public:
    enum class Wake {
        Changed,    // the folder reported a change
        Rearmed,    // watching (again) only from now on: what happened before was not seen
        Woken,      // wake() was called
        TimedOut,   // the timeout passed
        Unwatched,  // neither the folder nor its parent can be watched: returned at once, no sleep
    };

    explicit FolderNotifier(const QString& folder);
    ~FolderNotifier();

    FolderNotifier(const FolderNotifier&) = delete;
    FolderNotifier& operator=(const FolderNotifier&) = delete;

    // False when the event loop could not be set up; nothing can then be watched.
    bool isAvailable() const;

    // Sleeps until the folder changes, wake() is called or the timeout passes. A wake() that came while
    // nobody waited ends the next wait at once.
    Wake wait(std::chrono::milliseconds timeout);
    void wake();

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace krx
