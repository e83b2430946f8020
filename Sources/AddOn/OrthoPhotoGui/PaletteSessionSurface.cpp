/*
 * Connects the session to the user interface: openRows creates the single palette on its first use
 * and returns it, and both menu calls forward to the global helpers.
 */
#include "Sources/AddOn/OrthoPhotoGui/PaletteSessionSurface.hpp"

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"

krx::session::SessionRows& PaletteSessionSurface::openRows() {
    if (!KorvexPalette::HasInstance()) {
        KorvexPalette::CreateInstance();
    }
    return *KorvexPalette::GetInstance();
}

void PaletteSessionSurface::enableMenu() {
    ::enableMenu();
}

void PaletteSessionSurface::disableMenu() {
    ::disableMenu();
}
