#pragma once

#include "platform/runtime/forms/picture.h"

namespace rivo {

// The pictures built into the program, each made once and shared by every form that shows it.
rt::PictureRef FullPicture(int i);     // full-size picture i, 0 to 5
rt::PictureRef PreviewPicture(int i);  // the preview of picture i, 0 to 5
rt::PictureRef LogoPicture();
rt::PictureRef ProgramIcon();

}  // namespace rivo
