/* Added to the linker's own script (INSERT, at the end): the code that runs
   from the program's start to its menu, together at the front of its code.
   The kernel maps a program's code 64 KiB at a time around each page that
   runs, so the few functions the menu runs, spread among code that runs
   later or never in a session (libpng, zlib, the levels' searches, the
   screenshot's files), made nearly all of the program's code resident at
   the menu. Named here: every object's start-up code (the C runtime's,
   static initialisers, main), and whole objects whose functions run before
   the menu. One left out costs memory only; one named needlessly, room at
   the front only. */
SECTIONS
{
  .text.menu :
  {
    *crt1.o(.text .text.*)
    *crtbegin*.o(.text .text.*)
    *(.text.startup .text.startup.*)
    *trivola4.dir/shell/desktop/main.cpp.o(.text .text._*)
    *libtrivola_desktop.a:key_file.cpp.o(.text .text._*)
    *libtrivola_desktop.a:options.cpp.o(.text .text._*)
    *libtrivola_shell.a:option_table.cpp.o(.text .text._*)
    *libtrivola_shell.a:icon.cpp.o(.text .text._*)
    *libtrivola_sdl.a:sdl_backend.cpp.o(.text .text._*)
    *libtrivola_sdl.a:sdl_frames.cpp.o(.text .text._*)
    *libtrivola_sdl.a:sdl_events.cpp.o(.text .text._*)
    *libtrivola_sdl.a:sdl_video.cpp.o(.text .text._*)
    *libtrivola_game.a:menu_loop.cpp.o(.text .text._*)
    *libtrivola_game.a:modes.cpp.o(.text .text._*)
    *libtrivola_screens.a:board_screen.cpp.o(.text .text._*)
    *libtrivola_screens.a:text_screens.cpp.o(.text .text._*)
    *libtrivola_screens.a:title_menu.cpp.o(.text .text._*)
    *libtrivola_platform.a:graphics.cpp.o(.text .text._*)
    *libtrivola_platform.a:console.cpp.o(.text .text._*)
    *libtrivola_platform.a:pointer.cpp.o(.text .text._*)
    *libtrivola_platform.a:runtime.cpp.o(.text .text._*)
    *libtrivola_platform.a:framebuffer.cpp.o(.text .text._*)
    *libtrivola_platform.a:shapes.cpp.o(.text .text._*)
    *libtrivola_platform.a:stroke_font.cpp.o(.text .text._*)
    *libtrivola_platform.a:font_data.cpp.o(.text .text._*)
    *libtrivola_platform.a:text_cache.cpp.o(.text .text._*)
    *libtrivola_platform.a:click_regions.cpp.o(.text .text._*)
    *libtrivola_platform.a:key_queue.cpp.o(.text .text._*)
    *libtrivola_platform.a:changed_rows.cpp.o(.text .text._*)
    *libtrivola_platform.a:sharp_scaler.cpp.o(.text .text._*)
    *libtrivola_platform.a:standard_streams.cpp.o(.text .text._*)
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:guard.o(.text .text.*)
  }
}
INSERT BEFORE .text;
