// Graphics calls the game draws with: a 640x480, 16-colour screen with a
// persistent drawing state (colour, fill style, text style).
#pragma once

#include "platform/colours.h"
#include "platform/drawing/screen_size.h"

namespace trivola {

constexpr int DETECT = 0;
constexpr int SOLID_FILL = 1;
constexpr int HORIZ_DIR = 0;
constexpr int SCRIPT_FONT = 5;
constexpr int SIMPLEX_FONT = 6;
constexpr int TRIPLEX_SCR_FONT = 7;

// Opens the screen. Failure is not reported here: the next drawing call
// ends the program with the graphics error message and status 255.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);

void cleardevice();
void setcolor(int color);
void setfillstyle(int pattern, int color);
void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* text);
// The size in pixels of `text` in the current text style.
int textwidth(const char* text);
int textheight(const char* text);
void fillellipse(int x, int y, int xradius, int yradius);
void pieslice(int x, int y, int stangle, int endangle, int radius);

}  // namespace trivola
