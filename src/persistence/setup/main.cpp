/*
 * Runs InitProgramFolder on the one folder given and turns a returned problem into a message and a
 * failing exit code.
 */
#include <cstdio>
#include <cstdlib>

#include <QFile>

#include "persistence/setup/program_folder.h"

int main(int argc, char** argv) {
    // A leading dash is taken for an option; such a folder can be passed as ./-name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs("usage: ravenfold-init FOLDER\nMakes Ravenfold.mdb and Ravenfold.ini where they are missing.\n",
                   stderr);
        return EXIT_FAILURE;
    }
    if (const auto problem = InitProgramFolder(QFile::decodeName(argv[1]))) {
        std::fprintf(stderr, "ravenfold-init: %s\n", qUtf8Printable(*problem));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
