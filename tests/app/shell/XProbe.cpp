// A small X client for the start test: tells whether a top-level window
// with a given title is on screen, and clicks into it through the XTest
// extension as a user would.
//   x_probe viewable <title>        exit 0 when such a window is viewable
//   x_probe click <title> <x> <y>   left click at (x, y) inside it
//   x_probe return <title>          presses Return with the pointer over it
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The viewable window with that title, searched below `parent`.
Window findViewable(Display* display, Window parent, const std::string& title) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
        if (!found) found = findViewable(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x_probe viewable|click|return <title> [x y]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_probe: no display\n");
        return 2;
    }
    const std::string mode = argv[1];
    const Window window = findViewable(display, DefaultRootWindow(display), argv[2]);
    int status = window ? 0 : 1;
    if (window && mode == "click" && argc == 5) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), std::atoi(argv[3]), std::atoi(argv[4]),
                              &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XSync(display, False);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        XTestFakeButtonEvent(display, 1, False, 50);
        XSync(display, False);
    }
    if (window && mode == "return") {
        // Without a window manager the keyboard follows the pointer.
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                              attributes.height / 2, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XSync(display, False);
        const KeyCode key = XKeysymToKeycode(display, XK_Return);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, 50);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return status;
}
