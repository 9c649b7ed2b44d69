#pragma once
// The mounted volumes a user keeps files on, in place of drive letters: "/" first, then
// the other mount points in name order. The kernel's own file systems (proc, sysfs, device
// and control groups, memory file systems) and mounts below /proc, /sys, /dev and /run
// (but /run/media) are left out.

#include <functional>
#include <string>
#include <vector>

std::vector<std::string> MountedVolumes();

// The volumes from the text of a mounts table (/proc/self/mounts), as above.
std::vector<std::string> VolumesInMountTable(const std::string& table);

using VolumeLister = std::function<std::vector<std::string>()>;
// Replaces where MountedVolumes looks (tests give fixed volumes); an empty function restores
// the mounts table of the running system.
void SetVolumeLister(VolumeLister lister);
