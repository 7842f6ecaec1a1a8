#include "platform/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/hostile_targets.h"

namespace kotoriba {
namespace {

using testing::Contents;
using testing::Hostile;
using testing::HostileTarget;
using testing::kPreviousContents;
using testing::Put;
using testing::TempDir;
using testing::TemporariesIn;

std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(AtomicFileWriter, TargetChangesOnlyWhenTheWriteIsComplete) {
    TempDir dir;
    const auto target = dir.Path("out.mid");
    Put(target, "previous");
    ::chmod(target.c_str(), 0640);
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(std::string_view("new ")));
        ASSERT_TRUE(writer.Write(std::string_view("contents")));
        EXPECT_EQ(Contents(target), "previous");
        EXPECT_EQ(writer.TemporaryPath().parent_path(), target.parent_path());
        // Named after the target and the process that writes it.
        EXPECT_EQ(writer.TemporaryPath().filename().string().rfind(
                      ".out.mid.kotoriba-" + std::to_string(::getpid()) + "-", 0),
                  0u);
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(Contents(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the permissions of the file it replaced

    {
        AtomicFileWriter abandoned(target);
        ASSERT_TRUE(abandoned.Open());
        ASSERT_TRUE(abandoned.Write(std::string_view("half")));
    }  // never committed: as if the program had stopped here
    EXPECT_EQ(Contents(target), "new contents");
    EXPECT_TRUE(TemporariesIn(dir.Path("")).empty());
}

// Every hostile place: a message naming the target and what happened, the
// place as it was, no temporary file; a link is written through.
TEST(AtomicFileWriter, HostileTargetsKeepWhatWasThere) {
    for (const Hostile hostile : testing::kHostileTargets) {
        SCOPED_TRACE(testing::NameOf(hostile));
        HostileTarget place(hostile, "song.mid");
        if (!place.Skipped().empty()) {
            std::printf("skipped %s: %s\n", testing::NameOf(hostile), place.Skipped().c_str());
            continue;
        }
        FileFailure failure;
        const bool written =
            WriteFileAtomically(place.Target(), BytesOf(std::string(64 * 1024, 'n')), &failure);
        EXPECT_EQ(place.CheckUntouched(), "");
        if (hostile == Hostile::Symlink) {
            EXPECT_TRUE(written) << failure.Describe();
            EXPECT_EQ(Contents(place.LinkedFile()), std::string(64 * 1024, 'n'));
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(failure.path, place.Target());
        EXPECT_NE(failure.Describe().find(place.Target().string() + " " +
                                          testing::ExpectedReason(hostile)),
                  std::string::npos)
            << failure.Describe();
    }
}

TEST(AtomicFileWriter, FailuresNameTheTargetAndTheReason) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path("folder"));
    struct Case {
        std::filesystem::path target;
        int errorNumber;
    };
    const Case cases[] = {
        {dir.Path("missing") / "out.mid", ENOENT},
        {dir.Path("folder"), EISDIR},
    };
    for (const Case& c : cases) {
        FileFailure failure;
        EXPECT_FALSE(WriteFileAtomically(c.target, BytesOf("x"), &failure)) << c.target;
        EXPECT_EQ(failure.path, c.target);
        EXPECT_EQ(failure.errorNumber, c.errorNumber) << c.target;
        EXPECT_EQ(failure.Describe(),
                  c.target.string() + " (" + std::strerror(c.errorNumber) + ")");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder")));
}

// A writer that gives up, or whose stream fails, leaves the target alone.
TEST(AtomicFileWriter, AWriterCallbackThatFailsCommitsNothing) {
    TempDir dir;
    const auto target = dir.Path("out.pdf");
    Put(target, kPreviousContents);
    FileFailure failure;
    EXPECT_FALSE(WriteFileAtomically(
        target, [](AtomicFileWriter& out) { return out.Write(std::string_view("half")) && false; },
        &failure));
    EXPECT_EQ(failure.errorNumber, EIO);
    EXPECT_FALSE(WriteFileAtomically(
        target,
        [](AtomicFileWriter& out) {
            ::close(::fileno(out.Stream()));  // the stream's own writes now fail
            return std::fputs("written", out.Stream()) >= 0;
        },
        &failure));
    EXPECT_NE(failure.errorNumber, 0);
    EXPECT_EQ(Contents(target), kPreviousContents);
    EXPECT_TRUE(TemporariesIn(dir.Path("")).empty());
    ASSERT_TRUE(WriteFileAtomically(
        target, [](AtomicFileWriter& out) { return std::fputs("whole", out.Stream()) >= 0; }));
    EXPECT_EQ(Contents(target), "whole");
}

TEST(AtomicFileWriter, KeepingAnExistingTargetFailsWithoutTouchingIt) {
    TempDir dir;
    const auto target = dir.Path("song.ksd");
    AtomicFileWriter first(target, ExistingTarget::Keep);
    ASSERT_TRUE(first.Open() && first.Write(std::string_view("first")));
    // Another file takes the name before the commit.
    Put(target, "other");
    EXPECT_FALSE(first.Commit());
    EXPECT_EQ(first.Failure().errorNumber, EEXIST);
    EXPECT_EQ(Contents(target), "other");
    EXPECT_TRUE(TemporariesIn(dir.Path("")).empty());
}

// A writer killed before its commit: the previous file stays, and the next
// write into the folder removes what it left, but never a living process's.
TEST(AtomicFileWriter, WhatAKilledWriterLeftIsRemovedLater) {
    TempDir dir;
    const auto target = dir.Path("out.wav");
    Put(target, kPreviousContents);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer(target);
        if (writer.Open() && writer.Write(std::string_view("half"))) std::fflush(writer.Stream());
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(target), kPreviousContents);
    ASSERT_EQ(TemporariesIn(dir.Path("")).size(), 1u);

    // The next writer into the folder removes it; its own file (a living
    // process's) stays, as does a name that only looks like one of ours; a
    // scratch file of an ended process goes.
    AtomicFileWriter living(dir.Path("other.mid"));
    ASSERT_TRUE(living.Open());
    EXPECT_EQ(TemporariesIn(dir.Path("")),
              std::vector<std::string>{living.TemporaryPath().filename().string()});
    Put(dir.Path("play.kotoriba-" + std::to_string(testing::EndedPid()) + "-0.mid"), "x");
    Put(dir.Path("mine.kotoriba-notapid-0.mid"), "user's");
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path("")), 1);
    EXPECT_EQ(TemporariesIn(dir.Path("")),
              (std::vector<std::string>{living.TemporaryPath().filename().string(),
                                        "mine.kotoriba-notapid-0.mid"}));
    ASSERT_TRUE(living.Commit());
}

TEST(RecordingFile, IsFollowedWhileWrittenAndReplacesTheTargetAtTheEnd) {
    TempDir dir;
    const auto target = dir.Path("record.txt");
    Put(target, kPreviousContents);
    {
        RecordingFile recording(target);
        ASSERT_TRUE(recording.Open());
        std::fputs("1 90 3c 40\n", recording.Stream());
        std::fflush(recording.Stream());
        EXPECT_EQ(Contents(RecordingPathOf(target)), "1 90 3c 40\n");
        EXPECT_EQ(Contents(target), kPreviousContents);

        // A second recorder into the same target is refused, and says why.
        RecordingFile second(target);
        EXPECT_FALSE(second.Open());
        EXPECT_EQ(second.Failure().errorNumber, EBUSY);
        EXPECT_NE(second.Failure().Describe().find("another recording"), std::string::npos);
        // Nobody removes a recording that is being written.
        EXPECT_EQ(RemoveStaleTemporaries(dir.Path("")), 0);
        ASSERT_TRUE(recording.Finish());
    }
    EXPECT_EQ(Contents(target), "1 90 3c 40\n");
    EXPECT_FALSE(std::filesystem::exists(RecordingPathOf(target)));
    {
        RecordingFile unfinished(target);
        ASSERT_TRUE(unfinished.Open());
        std::fputs("half", unfinished.Stream());
    }
    EXPECT_EQ(Contents(target), "1 90 3c 40\n");
    EXPECT_FALSE(std::filesystem::exists(RecordingPathOf(target)));

    // One a killed recorder left is nobody's: it goes.
    Put(RecordingPathOf(target), "left");
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path("")), 1);
}

TEST(RecordingFile, SpecialTargetsAreRefusedAtOnce) {
    for (const Hostile hostile : {Hostile::Fifo, Hostile::Device}) {
        SCOPED_TRACE(testing::NameOf(hostile));
        HostileTarget place(hostile, "record.txt");
        RecordingFile recording(place.Target());
        EXPECT_FALSE(recording.Open());
        EXPECT_NE(recording.Failure().Describe().find(testing::ExpectedReason(hostile)),
                  std::string::npos)
            << recording.Failure().Describe();
        EXPECT_EQ(place.CheckUntouched(), "");
    }
}

}  // namespace
}  // namespace kotoriba
