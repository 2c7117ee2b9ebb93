// Checks the content written into an application directory the way the
// game loads it, one line a fault on standard error (standard output
// carries the game's own log):
//     contentcheck <application directory>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CHeadlessView.h"
#include "tests/contentcheck/ContentCheck.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: contentcheck <application directory>\n");
        return 2;
    }
    // Kept to the end of the process, as the game keeps its view.
    static platform::CHeadlessView* view = new platform::CHeadlessView;
    if (!view->create(320, 480, true) || !view->makeCurrent()) {
        std::fprintf(stderr, "contentcheck: cannot create an OpenGL ES 1.1 context\n");
        return 2;
    }
    const std::vector<std::string> faults = test::ContentCheck::run(argv[1]);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}
