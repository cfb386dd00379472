#pragma once

#include "board/dcodes/transcoding.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/store/markers.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <memory>
#include <vector>

namespace kv {

struct DFM_VIOLATIONS_BY_CATEGORY;
struct IMPORT_CONTEXT;
struct JOB_SIDE_STATE;
struct NET_COMPARE_STATE;
struct NETLIST_COPPER_STATE;
class NET_NAME_TABLE;
namespace QXT {
class PackageList;
}
namespace view {
struct SELECTION_JOB_STATE;
}

// A part of the job whose type a library above the board defines. The job
// owns it; that library's accessor makes it on first use (Get is
// instantiated only where the type is complete).
template <class T>
class JOB_PART {
public:
    T& Get() {
        if (!part_) {
            part_ = Owned(new T(), [](T* part) { delete part; });
        }
        return *part_;
    }

private:
    using Owned = std::unique_ptr<T, void (*)(T*)>;
    Owned part_{nullptr, nullptr};
};

// One job: what the job file keeps and an import fills. The document owns
// the program's job; tests and tools make their own. UI thread only.
class Job {
public:
    Job();
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Banks, tables, the current layer and the undo history.
    BOARD_DATABASE board;
    BLANKOUT_LIST blankouts;
    MARKER_LIST markers;
    // The last design-rule check's violations, or a loaded errors file's.
    DRC_VIOLATION_ARRAY violations;
    // The job's stepping, the first level outermost.
    SR_STACK stepRepeat;
    // The D-code aliases of the import in progress.
    TRANSCODE_STATE transcoding;
    // What the job file keeps beside the board (job/job_side_state.hpp).
    JOB_PART<JOB_SIDE_STATE> sideState;
    // store/net_names.hpp.
    JOB_PART<NET_NAME_TABLE> netNames;
    // The errors of the last net compare (netlist/compare/compare_errors.hpp).
    JOB_PART<NET_COMPARE_STATE> netCompare;
    // The copper an extraction saved and the connectivity tool's
    // preparation (netlist/polygons/polygons_file.hpp).
    JOB_PART<NETLIST_COPPER_STATE> netlistCopper;
    // The current state and the picked element
    // (view/selection/selection_job_state.hpp).
    JOB_PART<view::SELECTION_JOB_STATE> selection;
    // The import context (io/import_context.hpp).
    JOB_PART<IMPORT_CONTEXT> import;
    // The last DFM run's findings by category (checks/run/dfm_categories.hpp).
    JOB_PART<DFM_VIOLATIONS_BY_CATEGORY> dfmViolations;
    // The package list components refer to (camcommon/packages/package_list.hpp).
    JOB_PART<QXT::PackageList> packages;
};

// The job that code without a job parameter works on: the one a
// CurrentJobScope made current, else the process's standby job (tests, tools
// and start-up before the document exists).
Job& CurrentJob();

// Makes the job current for the scope's life. Entry points that take a job
// open one, so that what they call through CurrentJob() sees the same job.
class CurrentJobScope {
public:
    explicit CurrentJobScope(Job& job);
    ~CurrentJobScope();
    CurrentJobScope(const CurrentJobScope&) = delete;
    CurrentJobScope& operator=(const CurrentJobScope&) = delete;

private:
    Job* previous_;
};

// A fresh job, current for the scope's life.
class JobScope {
public:
    JobScope();
    ~JobScope();
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

    Job& job() { return *job_; }
    BOARD_DATABASE& board() { return job_->board; }

private:
    std::unique_ptr<Job> job_;
    CurrentJobScope current_;
};

// The first level of the job's stepping, or null when it has none.
const SR_PTR* GetStepRepeatLevels(const Job& job);

} // namespace kv
