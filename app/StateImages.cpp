/*
 * Paints a state picture by testing each pixel's distance from the middle, then builds the image
 * list from three such pictures. The order in which they are added fixes their list indices.
 */
#include "app/StateImages.h"

#include "link/ZoneList.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <cmath>

namespace {
struct Rgb
{
    unsigned char r, g, b;
};
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kYellow{255, 214, 0};
constexpr double kRadius = 6.5;    // the disc fills the picture
constexpr double kRingInner = 5.0; // the black ring of the "off" picture
constexpr int kCheck = 3;          // side of a square of the checkered picture
} // namespace

wxImage MakeStateImage(int state)
{
    wxImage image(STATE_IMAGE_SIZE, STATE_IMAGE_SIZE);
    // The middle falls between pixels at 6.5. In row 6, pixel 0 is 6.52 away and stays white,
    // pixel 1 (5.52) is in the ring, pixel 2 (4.53) inside it.
    const double centre = (STATE_IMAGE_SIZE - 1) / 2.0;
    for (int y = 0; y < STATE_IMAGE_SIZE; ++y) {
        for (int x = 0; x < STATE_IMAGE_SIZE; ++x) {
            const double r = std::hypot(x - centre, y - centre);
            Rgb c = kWhite;
            if (r <= kRadius) {
                switch (state) {
                case STATE_IMAGE_OFF: c = r > kRingInner ? kBlack : kWhite; break;
                case STATE_IMAGE_CURRENT: c = ((x / kCheck + y / kCheck) % 2) ? kBlack : kYellow; break;
                case STATE_IMAGE_ON: c = kYellow; break;
                // An unknown state gives an all-white picture.
                default: break;
                }
            }
            image.SetRGB(x, y, c.r, c.g, c.b);
        }
    }
    return image;
}

wxImageList* MakeStateImageList()
{
    // No masks, so the white ground is drawn too.
    auto* list = new wxImageList(STATE_IMAGE_SIZE, STATE_IMAGE_SIZE, false, 3);
    for (int state : {STATE_IMAGE_OFF, STATE_IMAGE_CURRENT, STATE_IMAGE_ON})
        list->Add(wxBitmap(MakeStateImage(state)));
    return list;
}
