// Presses a key through XTest at a chosen moment of the system clock and says when it did.
// stdin, one line per press:  <CLOCK_REALTIME milliseconds> <key name>   ("1767180000123.5 space")
// stdout, one line per press: <ms just before the XTest call> <ms after the server has it>
// A moment already past is pressed at once.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_until(double ms) {
  // Sleep to within a millisecond, then spin: a sleep alone wakes up to ~0.1 ms late.
  double left = ms - now_ms() - 1.0;
  if (left > 0) {
    struct timespec ts = {(time_t)(left / 1e3), (long)((left - (time_t)(left / 1e3) * 1e3) * 1e6)};
    nanosleep(&ts, NULL);
  }
  while (now_ms() < ms) {
  }
}

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "inject: cannot open the X display\n");
    return 1;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    fprintf(stderr, "inject: the X server has no XTest\n");
    return 1;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  char name[64];
  double at;
  while (scanf("%lf %63s", &at, name) == 2) {
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
    if (!code) {
      fprintf(stderr, "inject: no key named %s\n", name);
      return 1;
    }
    sleep_until(at);
    double before = now_ms();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    double after = now_ms();
    // A short press, as a finger makes; released well before the next trial.
    struct timespec hold = {0, 60 * 1000 * 1000};
    nanosleep(&hold, NULL);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    printf("%.3f %.3f\n", before, after);
  }
  XCloseDisplay(display);
  return 0;
}
