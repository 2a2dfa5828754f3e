#pragma once

// Runs a test body on the class of drawing screen screenNo (1 to 7): the
// body is a template lambda, []<class Screen>() { ... }.
#include "screens/drum_screen.h"
#include "screens/pomu_m1_text_reel.h"
#include "screens/pomu_m2_box_grid.h"
#include "screens/pomu_m3_picture_boxes.h"
#include "screens/pomu_m4_full_pictures.h"

template <class Body>
void OnScreenClass(int screenNo, Body&& body) {
  switch (screenNo) {
    case 1: body.template operator()<POMU_M1>(); break;
    case 2: body.template operator()<POMU_M2>(); break;
    case 3: body.template operator()<POMU_M3>(); break;
    case 4: body.template operator()<POMU_M4>(); break;
    case 5: body.template operator()<POMU_M5>(); break;
    case 6: body.template operator()<POMU_M6>(); break;
    case 7: body.template operator()<POMU_M7>(); break;
  }
}
