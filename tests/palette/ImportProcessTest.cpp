#include "tests/palette/PaletteFixture.hpp"
