/*
 * Turns the listing read from a job file into a plain record, resolving each name against the
 * folder of that job file.
 */
#include "app/bridge/gbr_job.hpp"

#include "foundation/files/paths.hpp"
#include "io/open/file_list_import.hpp"

#include <optional>
#include <utility>

namespace kv::bridge {

GBR_JOB GetGbrJob(const std::string& path) {
    GBR_JOB job;
    const std::optional<GERBER_JOB_LISTING> listing = kv::GetGbrJob(path);
    if (!listing) {
        return job;
    }
    job.sizeX = listing->sizeX;
    job.sizeY = listing->sizeY;
    const std::string folder = GetFolderPart(BuildPath(path));
    for (const std::string& name : listing->names) {
        std::string file = GerberJobListedPath(name, folder);
        // An empty result marks a refused name, so files can be shorter than the listing.
        if (!file.empty()) {
            job.files.push_back(std::move(file));
        }
    }
    return job;
}

} // namespace kv::bridge
