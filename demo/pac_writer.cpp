/*
 * Turns a list of named byte blocks into one zip file through minizip, and deletes that file again
 * when a step after its creation fails.
 */
#include "demo/pac_writer.h"

#include <cstdio>
#include <minizip/zip.h>

bool writePacArchive(const std::string& path, const std::vector<PacMember>& members) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;

    bool ok = true;
    for (const PacMember& member : members) {
        zip_fileinfo info{}; // all-zero dates keep the archive reproducible
        if (zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_BEST_COMPRESSION) != ZIP_OK) {
            ok = false;
            break;
        }
        const bool written =
            member.data.empty() ||
            zipWriteInFileInZip(zip, member.data.data(),
                                static_cast<unsigned>(member.data.size())) == ZIP_OK;
        // The close stands first in the test, so the entry is closed even when its write failed.
        if (zipCloseFileInZip(zip) != ZIP_OK || !written) {
            ok = false;
            break;
        }
    }
    // Closing writes the zip's central directory, so a failure here spoils the archive too.
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}
