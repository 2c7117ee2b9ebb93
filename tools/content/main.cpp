// Writes the game's content into the application directory at build time:
//     contentbuilder <content folder> <application directory>
#include <cstdio>
#include <string>

#include "tools/content/ContentBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentbuilder <content folder> <application directory>\n");
        return 2;
    }
    std::string error;
    if (!tools::content::ContentBuilder::build(argv[1], argv[2], error)) {
        std::fprintf(stderr, "contentbuilder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
