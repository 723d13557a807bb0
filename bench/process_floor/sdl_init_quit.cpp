// The floor of a start-up measured as a whole process: a program that only initialises SDL with no
// subsystem and quits. tools/perf_table.sh times it taking turns with `beltrunner --headless
// --frames 1`, so the row shows what the game adds to what every SDL program pays to exist.
#include <SDL.h>

int main(int, char**) {
  if (SDL_Init(0) != 0) return 1;
  SDL_Quit();
  return 0;
}
