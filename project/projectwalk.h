#pragma once

#include "configlookup.h"
#include "ignorerules.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What a directory walk leaves out: each folder's entries are judged by the
// exclude list and respect-gitignore of the configuration in force for that
// folder, and by the .gitignore files of its work tree (those above the
// walk's start as well). A folder left out is not entered. The .git folder is
// always left out.
class ProjectWalk
{
public:
    // start: the folder the walk starts in, absolute and clean; includes:
    // files the walk takes beside the pages, whatever the configuration says
    // (--include), or null.
    ProjectWalk(ConfigLookup &lookup, const QByteArray &start,
                const IgnoreRules *includes = nullptr);

    // The ignore files above the start that could not be read.
    const QVector<UnreadableFile> &unreadableAbove() const { return unreadable; }

    // Enters a folder (the start first, then each one below it that the walk
    // does not leave out), saying whether its listing shows a .gitignore; why
    // that file could not be read, in error.
    void enter(const QByteArray &directory, bool hasGitignore, QString &error);
    void leave();

    // Whether the walk leaves out an entry of the folder entered last.
    bool skips(const QByteArray &path, const QByteArray &name, bool isDirectory) const;

    // Whether a file of the folder entered last that is no page is taken
    // all the same: the include list or a template glob of the
    // configuration in force, or the walk's own includes, match it.
    bool includes(const QByteArray &path, const QByteArray &name) const;

private:
    struct Folder
    {
        const IgnoreRules *exclude;
        const IgnoreRules *include;
        bool useGitignore;
    };

    ConfigLookup &lookup;
    const IgnoreRules *extraIncludes;
    IgnoreStack stack;
    std::vector<Folder> folders;
    QVector<UnreadableFile> unreadable;
};
