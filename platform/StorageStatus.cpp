/*
 * Holds the last reported storage problem; each report replaces the one before.
 */
#include "platform/StorageStatus.h"

namespace engine {

StorageStatus::Problem StorageStatus::current_ = StorageStatus::Problem::None;

void StorageStatus::Report(Problem problem) { current_ = problem; }

}  // namespace engine
