#pragma once

#include "host/dg/DG.hpp"

// Suspends a list's drawing for one scope and resumes it, with one redraw, on every way out of the
// scope: the toolkit counts suspensions, so a bracket left open by an exception would keep the list
// undrawn for the rest of the session.
class DrawSuspension {
public:
    explicit DrawSuspension(DG::ListBox& list) : list_(list) { list_.DisableDraw(); }
    ~DrawSuspension() {
        list_.EnableDraw();
        list_.Redraw();
    }
    DrawSuspension(const DrawSuspension&) = delete;
    DrawSuspension& operator=(const DrawSuspension&) = delete;

private:
    DG::ListBox& list_;
};
