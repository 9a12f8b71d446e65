#!/usr/bin/env bash
# Builds a corpus of real files from what this machine has, for measuring
# scans on real work instead of generated noise:
#   lib/ include/ doc/  a sample of /usr/lib, /usr/include and /usr/share/doc
#                       (names and folders kept; links and special files skipped)
#   archives/           zip, tar.gz and 7z (when a 7z program is installed)
#                       made from part of the sample, each with a test virus
#   infected/           a few infected files, written here and now
# The sample is drawn with a fixed seed, so two runs on one machine agree.
#   bench/make_corpus.sh DIR [MEGABYTES]      (300 MB by default)
set -euo pipefail

dir=${1:?usage: make_corpus.sh DIR [MEGABYTES]}
megabytes=${2:-300}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# Shares of the sample: the libraries are the bulk of a real disk, the
# headers and documents its many small files. A file over 20 MB would
# take a large part of the sample alone.
python3 - "$dir" "$megabytes" <<'PY'
import os, random, shutil, stat, sys

dest, megabytes = sys.argv[1], int(sys.argv[2])
budget = megabytes << 20
shares = [("/usr/lib", "lib", 0.6), ("/usr/include", "include", 0.2), ("/usr/share/doc", "doc", 0.2)]
largest = 20 << 20
rng = random.Random(20261216)

def regular_files(root):
    for top, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(top, name)
            try:
                info = os.lstat(path)
            except OSError:
                continue
            if stat.S_ISREG(info.st_mode) and 0 < info.st_size <= largest and os.access(path, os.R_OK):
                yield path, info.st_size

total = 0
for root, name, share in shares:
    files = list(regular_files(root))
    rng.shuffle(files)
    left = int(budget * share)
    for path, size in files:
        if size > left:
            continue
        target = os.path.join(dest, name, os.path.relpath(path, root))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        try:
            shutil.copyfile(path, target)
        except OSError:
            continue
        left -= size
        total += size
        if left < 4096:
            break
print("copied %d MB of real files" % (total >> 20), file=sys.stderr)
PY

# The EICAR test file, assembled here so that the repository never holds it whole.
eicar() { printf '%s%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$' 'EICAR-STANDARD-ANTIVIRUS' '-TEST-FILE!$H+H*'; }

mkdir -p "$dir/infected"
eicar >"$dir/infected/eicar.com"
# A real program with the test string in its body, and a text file with a
# demonstration marker: found by a body signature, not by a hash.
# The lists are cut with sed, which reads to their end: head would leave
# sort writing into a closed pipe, which pipefail counts as a failure.
program=$(find "$dir/lib" -type f -name '*.so*' -size +100k -size -2M | sort | sed -n 1p)
if [ -n "$program" ]; then
  { head -c 65536 "$program"; eicar; tail -c +65537 "$program"; } >"$dir/infected/$(basename "$program").infected"
fi
{ head -c 5000 /usr/share/common-licenses/GPL-3 2>/dev/null || true; printf '%s%s' 'ZVDEMO-' 'KESTREL-7F3A'; } \
  >"$dir/infected/readme.txt"

# Archives of part of the sample, each holding the test file as well.
mkdir -p "$dir/archives"
eicar >"$dir/include/eicar.com"
(cd "$dir" && find include -type f ! -name eicar.com | sort | sed -n 1,3000p && echo include/eicar.com) >"$dir/archives/.list"
(cd "$dir" && zip -q "$dir/archives/include.zip" -@ <"$dir/archives/.list")
tar -C "$dir" -czf "$dir/archives/include.tar.gz" -T "$dir/archives/.list"
made="zip, tar.gz"
sevenzip=$(command -v 7z || command -v 7za || command -v 7zr || true)
if [ -n "$sevenzip" ]; then
  (cd "$dir" && "$sevenzip" a -bd "$dir/archives/include.7z" "@$dir/archives/.list" >/dev/null)
  made="$made, 7z"
else
  echo "no 7z program on this machine: the corpus has no 7z archive" >&2
fi
rm -f "$dir/archives/.list" "$dir/include/eicar.com"
echo "corpus in $dir: $(du -sm "$dir" | cut -f1) MB, $(find "$dir" -type f | wc -l) files; archives: $made" >&2
