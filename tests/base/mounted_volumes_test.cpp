// The volumes of a mounts table: "/" first, the user's mounts in name order, the system's
// own file systems left out.

#include "base/files/MountedVolumes.h"

#include <gtest/gtest.h>

TEST(MountedVolumes, UsersVolumesFromTheMountsTable)
{
    const std::string table = "proc /proc proc rw 0 0\n"
                              "/dev/sdb1 /run/media/ann/USB\\040Stick vfat rw 0 0\n"
                              "tmpfs /dev/shm tmpfs rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "/dev/sda2 /home ext4 rw 0 0\n"
                              "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                              "/dev/sda3 /data xfs rw 0 0\n"
                              "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                              "broken line\n";
    EXPECT_EQ(VolumesInMountTable(table),
              (std::vector<std::string>{"/", "/data", "/home", "/run/media/ann/USB Stick"}));
    EXPECT_EQ(VolumesInMountTable(""), (std::vector<std::string>{"/"}));
    ASSERT_FALSE(MountedVolumes().empty());
    EXPECT_EQ(MountedVolumes().front(), "/");
}
