#pragma once

#include <string>

#include "interchange/Merger.hpp"

namespace krx::session {

// What the listener needs of the palette's rows. Any thread: the listener calls both while the main
// thread changes the rows, so an implementation guards its tables itself.
class SessionRows {
public:
    virtual ~SessionRows() = default;
    virtual bool containsRow(const std::string& uuid) = 0;
    // The merger replaces the one kept for its parent section.
    virtual void addNewMerger(const krx::Merger& merger) = 0;
};

// What the session needs of the user interface above it, which the shell hands in when it creates
// the session: the session never reaches up the layers itself. Main thread only.
class SessionSurface {
public:
    virtual ~SessionSurface() = default;
    // The rows the listener of the session now starting will ask, made if there are none yet. They
    // must stay until the session has stopped.
    virtual SessionRows& openRows() = 0;
    virtual void enableMenu() = 0;
    // Also empties and hides the palette, if there is one.
    virtual void disableMenu() = 0;
};

}  // namespace krx::session
