"""Times brackwise-check's directory walk with and without the project's
ignore rules and configuration, on the same pages; see compare-project-walk.

Usage: projectwalk.py BENCH_DIR RUNS GITIGNORE NAME=DIR[:DIR...]...
"""
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAGE_ENDINGS = ('.html', '.htm', '.xhtml')
MIN_PAGES = 10000
GOAL = 1.10
WEB_LINES = '\n# A web project\nnode_modules/\n/_build/\n*.min.html\n'
CONFIG = 'exclude = ["generated/", "*.draft.html"]\n'


def link_tree(source, target):
    """Hard links (copies where that fails) of every file under source."""
    for folder, _, files in os.walk(source):
        into = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(into, exist_ok=True)
        for name in files:
            src = os.path.join(folder, name)
            dst = os.path.join(into, name)
            if os.path.islink(src) or os.path.exists(dst):
                continue
            try:
                os.link(src, dst)
            except OSError:
                shutil.copyfile(src, dst)


def pages_under(top):
    found = []
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if d != '.git']
        for name in files:
            if name.lower().endswith(PAGE_ENDINGS):
                found.append(os.path.relpath(os.path.join(folder, name), top))
    return sorted(found)


def git(tree, *arguments, stdin=None):
    environment = dict(os.environ, HOME=tree, XDG_CONFIG_HOME=tree, GIT_CONFIG_NOSYSTEM='1',
                       GIT_CONFIG_GLOBAL='/dev/null')
    return subprocess.run(['git', *arguments], cwd=tree, input=stdin, capture_output=True,
                          env=environment, check=False).stdout


def make_trees(work, sources, gitignore):
    """site: a git work tree with a .gitignore, a brackwise.toml and folders
    they rule out; plain: the same tree without them, git or configuration,
    and without the tree's own pages that the .gitignore rules out."""
    site = os.path.join(work, 'site')
    plain = os.path.join(work, 'plain')
    if os.path.exists(os.path.join(work, 'ready')):
        return site, plain
    shutil.rmtree(work, ignore_errors=True)
    for source in sources:
        link_tree(source, os.path.join(site, os.path.basename(source.rstrip('/'))))
    pages = pages_under(site)
    # What a web project keeps out of its checks: installed packages, a build
    # folder, minified and draft pages, a generated folder.
    for index, page in enumerate(pages[:3000]):
        kind = ('node_modules/pkg', '_build', 'generated')[index % 3]
        target = os.path.join(site, kind, page)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.link(os.path.join(site, page), target)
    for page in pages[3000:3400]:
        stem, ending = os.path.splitext(page)
        os.link(os.path.join(site, page), os.path.join(site, stem + '.min' + ending))
        os.link(os.path.join(site, page), os.path.join(site, stem + '.draft' + ending))
    with open(gitignore) as real, open(os.path.join(site, '.gitignore'), 'w') as out:
        out.write(real.read() + WEB_LINES)
    with open(os.path.join(site, 'brackwise.toml'), 'w') as out:
        out.write(CONFIG)
    git(site, 'init', '-q')
    every = pages_under(site)
    ignored = set(git(site, 'check-ignore', '--stdin', stdin='\n'.join(every).encode())
                  .decode().splitlines())
    # The same files, but for the pages and folders site's rules leave out:
    # both walks list the same other files.
    for source in sources:
        link_tree(source, os.path.join(plain, os.path.basename(source.rstrip('/'))))
    for page in pages:
        if page in ignored:
            os.remove(os.path.join(plain, page))
    open(os.path.join(work, 'ready'), 'w').close()
    return site, plain


def run(program, tree, arguments):
    """Wall and CPU seconds (user and system, of the run alone), output, summary."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        started = time.perf_counter()
        process = subprocess.Popen([program, *arguments, '.'], cwd=tree, stdout=out, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - started
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return (wall, usage.ru_utime + usage.ru_stime, out.read(),
                err.read().decode().strip().splitlines())


def instructions(program, tree, arguments):
    """Instructions the run executes, counted by valgrind's cachegrind (-j 1)."""
    done = subprocess.run(['valgrind', '--tool=cachegrind', '--cache-sim=no',
                           '--cachegrind-out-file=/dev/null', program, *arguments, '.'],
                          cwd=tree, capture_output=True, check=False)
    found = re.search(r'I\s+refs:\s+([\d,]+)', done.stderr.decode())
    return int(found.group(1).replace(',', '')) if found else 0


def count_instructions(bench_dir, new, old, gitignore, arguments):
    """INSTRUCTIONS=1: every command once under cachegrind, all at once; the
    goal on the counts, which a busy machine does not change."""
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for argument in arguments:
            name, dirs = argument.split('=', 1)
            site, plain = make_trees(os.path.join(bench_dir, name), dirs.split(':'), gitignore)
            for key, (program, tree, extra) in {'new': (new, site, []),
                                                 'new-plain': (new, plain, ['--no-config']),
                                                 'old': (old, plain, [])}.items():
                jobs[name, key] = pool.submit(instructions, program, tree, ['-j', '1'] + extra)
    counts = {key: job.result() for key, job in jobs.items()}
    print('instructions at -j 1 (valgrind --tool=cachegrind)')
    print(f'{"corpus":<14} {"new":>15} {"plain":>15} {"old":>15} {"new/plain":>9} {"new/old":>8}')
    missed = False
    for argument in arguments:
        name = argument.split('=', 1)[0]
        new_count, plain_count, old_count = (counts[name, k] for k in ('new', 'new-plain', 'old'))
        ratio = new_count / plain_count
        missed = missed or ratio > GOAL
        print(f'{name:<14} {new_count:>15,} {plain_count:>15,} {old_count:>15,} {ratio:>9.3f} '
              f'{new_count / old_count:>8.3f}{"" if ratio <= GOAL else "  MISSED"}')
    return missed


def main():
    bench_dir, runs, gitignore = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    new = os.path.join(bench_dir, 'build-new', 'cli', 'brackwise-check')
    old = os.path.join(bench_dir, 'build-old', 'cli', 'brackwise-check')
    if os.environ.get('INSTRUCTIONS') == '1':
        sys.exit(1 if count_instructions(bench_dir, new, old, gitignore, sys.argv[4:]) else 0)
    rows = []
    missed = False
    for argument in sys.argv[4:]:
        name, dirs = argument.split("=", 1)
        site, plain = make_trees(os.path.join(bench_dir, name), dirs.split(':'), gitignore)
        checked = len(pages_under(plain))
        if checked < MIN_PAGES:
            sys.exit(f'{name}: {checked} pages kept, fewer than {MIN_PAGES}')
        for threads in (['-j', '1'], []):
            commands = {
                'new': (new, site, threads),
                'new-plain': (new, plain, threads + ['--no-config']),
                'old': (old, plain, threads),
            }
            walls = {key: [] for key in commands}
            cpus = {key: [] for key in commands}
            outputs = {}
            for _ in range(runs):
                for key, (program, tree, arguments) in commands.items():
                    wall, cpu, out, err = run(program, tree, arguments)
                    walls[key].append(wall)
                    cpus[key].append(cpu)
                    outputs[key] = (out, err[-1] if err else '')
            wall = {key: statistics.median(values) for key, values in walls.items()}
            cpu = {key: statistics.median(values) for key, values in cpus.items()}
            ratio = cpu['new'] / cpu['new-plain']
            missed = missed or ratio > GOAL
            rows.append((name, ' '.join(threads) or 'default -j', checked, outputs['new'][1],
                         cpu, wall, ratio, cpu['new'] / cpu['old'],
                         outputs['new'][0] == outputs['new-plain'][0],
                         outputs['new'][0] == outputs['old'][0]))
    print('CPU seconds (user + system), medians; wall seconds in brackets')
    print(f'{"corpus":<14} {"threads":<10} {"pages":>6} {"new":>15} {"plain":>15} {"old":>15} '
          f'{"new/plain":>9} {"new/old":>8}  same faults (plain, old)  summary of new')
    for (name, threads, checked, summary, cpu, wall, ratio, against_old, same_plain,
         same_old) in rows:
        flag = '' if ratio <= GOAL else '  MISSED'
        cells = ' '.join(f'{cpu[k]:>7.3f} [{wall[k]:>5.3f}]' for k in ('new', 'new-plain', 'old'))
        print(f'{name:<14} {threads:<10} {checked:>6} {cells} {ratio:>9.3f} {against_old:>8.3f}  '
              f'{str(same_plain):<5} {str(same_old):<5}  {summary}{flag}')
    print(f'goal: new / plain at most {GOAL:.2f} in CPU time (ignore rules and brackwise.toml '
          'lookup on a git work tree with a real .gitignore, against the same pages without '
          'them); old: the build of BENCH_BEFORE on the same pages as plain')
    sys.exit(1 if missed else 0)


if __name__ == '__main__':
    main()
