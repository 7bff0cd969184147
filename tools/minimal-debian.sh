#!/usr/bin/env bash
# The two checks on a bare Debian 12, each in a chroot made by debootstrap
# (minbase) under a folder of your choice, kept there for the next run:
#   run      a system with only git: a clean clone of this branch, then
#            './tavex.sh run' as the README says; it must install what it
#            needs, build and show the example project in TavexManager.
#   package  a system with Xvfb and the X client libraries but neither Qt
#            nor FFmpeg: a video's self-extracting package (made by the
#            build of the first check) unpacks and TavexPlay plays it.
# Usage: tools/minimal-debian.sh <folder> [run|package|all] (all by default)
#        tools/minimal-debian.sh <folder> remove   unmounts and deletes them
# Runs as root on a Debian host with debootstrap, Xvfb, openbox, xdotool and
# ffmpeg (./tavex.sh test installs all but debootstrap). Shots go to
# build/screenshots/minimal-debian/. It downloads a system: a manual check.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-}
what=${2:-all}
[[ -n "$folder" ]] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "minimal-debian: run as root (debootstrap and chroot need it)" >&2; exit 2; }
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
shots=$top/build/screenshots/minimal-debian
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
# At most four processors for the build inside.
cpus=${MINIMAL_DEBIAN_CPUS:-0-3}
branch=$(git -C "$top" rev-parse --abbrev-ref HEAD)

started_pids=()
mounted=()

cleanup() {
    local pid i
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    started_pids=()
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_into() { # <chroot>: what programs in it need, while they run
    local root=$1 target
    mount -t proc proc "$root/proc" && mounted+=("$root/proc")
    mount -t sysfs sys "$root/sys" && mounted+=("$root/sys")
    for target in dev dev/pts dev/shm; do
        mkdir -p "$root/$target"
        mount --bind "/$target" "$root/$target" && mounted+=("$root/$target")
    done
}

mounts_under() { # <folder>: what is still mounted below it
    findmnt -rn -o TARGET | grep -F "$1/" || true
}

in_chroot() { # <chroot> <command...>: a login-like clean environment
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM="${TERM:-dumb}" "${extra_env[@]}" "$@"
}
extra_env=()

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
    local limit=$1
    shift
    local until=$((SECONDS + limit))
    while ((SECONDS < until)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 1
    done
    return 1
}

grab() { # <display> <png>
    ffmpeg -loglevel error -y -f x11grab -video_size 1280x1024 -i "$1" -frames:v 1 "$2"
}

ended() { # <pid>: gone, or a zombie not waited for yet
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [[ -z "$state" || "$state" == Z* ]]
}

visible_window() { # <display> <name pattern>
    DISPLAY=$1 xdotool search --onlyvisible --name "$2"
}

make_base() {
    [[ -x "$folder/base/usr/bin/git" ]] && return 0
    command -v debootstrap >/dev/null || apt-get install -y -q debootstrap
    rm -rf "$folder/base.part"
    debootstrap --variant=minbase --include=git bookworm "$folder/base.part" "$mirror"
    mv "$folder/base.part" "$folder/base"
}

# The copy of the bare system with only git.
make_copy() { # <name>
    [[ -d "$folder/$1" ]] || cp -a "$folder/base" "$folder/$1"
}

start_x() { # <display> [chroot]: Xvfb on the host, or inside the chroot
    local display=$1 root=${2:-} pid
    rm -f "/tmp/.X11-unix/X${display#:}" "${root:+$root}/tmp/.X11-unix/X${display#:}"
    if [[ -n "$root" ]]; then
        in_chroot "$root" Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb${display#:}.log" 2>&1 &
    else
        Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb${display#:}.log" 2>&1 &
    fi
    started_pids+=("$!")
    # The host reaches a server in the chroot through its abstract socket.
    wait_for 30 env DISPLAY="$display" xdotool getmouselocation
}

check_run() {
    echo "== run: ./tavex.sh run in a Debian 12 with only git"
    make_base
    make_copy run
    local root=$folder/run clone=$folder/run/root/tavex display=:71 pid status=0
    if [[ -d "$clone/.git" ]]; then
        git -C "$clone" fetch -q origin "$branch"
        git -C "$clone" reset -q --hard FETCH_HEAD
    else
        git clone -q --branch "$branch" "$top" "$clone"
    fi
    mount_into "$root"
    # The server and its window manager run on the host; the chroot's
    # programs reach it through its abstract socket.
    start_x "$display"
    DISPLAY=$display openbox >"$folder/openbox.log" 2>&1 &
    started_pids+=("$!")
    # A ccache directory of the host may be lent with CCACHE_DIR.
    # A desktop session's UTF-8 locale.
    extra_env=(DISPLAY="$display" LANG=C.UTF-8)
    if [[ -n "${CCACHE_DIR:-}" ]]; then
        mkdir -p "$root/root/.cache/ccache"
        mount --bind "$CCACHE_DIR" "$root/root/.cache/ccache" && mounted+=("$root/root/.cache/ccache")
        extra_env+=(CCACHE_BASEDIR=/root CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-$(ccache -k max_size)}")
    fi
    echo "run: installing, building and starting (log: $folder/run.log)"
    taskset -c "$cpus" chroot "$root" /usr/bin/env -i HOME=/root \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}" "${extra_env[@]}" \
        bash -c 'cd /root/tavex && exec ./tavex.sh run' >"$folder/run.log" 2>&1 &
    pid=$!
    started_pids+=("$pid")
    # Installing and building take long on a bare system; the window says
    # when it is done.
    local until=$((SECONDS + ${MINIMAL_DEBIAN_BUILD_LIMIT:-5400}))
    while ((SECONDS < until)) && ! ended "$pid" &&
        ! visible_window "$display" "Tavex Manager" >/dev/null 2>&1; do
        sleep 5
    done
    if ! visible_window "$display" "Tavex Manager" >/dev/null 2>&1; then
        grab "$display" "$shots/run-failed.png" || true
        tail -20 "$folder/run.log" | sed 's/^/run: /'
        echo "run: FAIL (no TavexManager window on the example project; shot: $shots/run-failed.png)"
        return 1
    fi
    # A first start asks before it checks for upgrades, and opens the project
    # once it is answered: closed, as a user who does not want to check now.
    local asked title=""
    until=$((SECONDS + 90))
    while ((SECONDS < until)) && ! ended "$pid"; do
        asked=$(visible_window "$display" "Check for Upgrade" | head -1 || true)
        if [[ -n "$asked" ]]; then
            grab "$display" "$shots/run-upgrade-question.png" || true
            DISPLAY=$display xdotool windowactivate --sync "$asked" key Escape || true
        fi
        title=$(DISPLAY=$display xdotool getwindowname "$(visible_window "$display" "Tavex Manager" | head -1)" || true)
        [[ "$title" == *"Example Project"* ]] && break
        sleep 1
    done
    # The tree and the player fill in after the window shows: shoot once the
    # screen stays the same for two seconds.
    local previous="" current
    until=$((SECONDS + 60))
    while ((SECONDS < until)); do
        grab "$display" "$folder/now.png"
        current=$(ffmpeg -loglevel error -i "$folder/now.png" -f md5 - 2>/dev/null)
        [[ "$current" == "$previous" ]] && break
        previous=$current
        sleep 2
    done
    mv "$folder/now.png" "$shots/run-example-project.png"
    if ended "$pid"; then
        echo "run: FAIL (TavexManager ended)"
        status=1
    elif [[ "$title" != *"Example Project"* ]]; then
        echo "run: FAIL (TavexManager shows '$title', not the example project)"
        status=1
    else
        echo "run: PASS (TavexManager shows the example project; shot: $shots/run-example-project.png)"
    fi
    cleanup
    return $status
}

x_client_libraries() { # <chroot>: every X client library of the release
    in_chroot "$1" apt-cache pkgnames | grep -E '^(libx11-6|libx11-xcb1|libxau6|libxdmcp6|libxext6|libxrender1|libxi6|libxfixes3|libxrandr2|libxcursor1|libxinerama1|libxcb[a-z0-9-]*[0-9])$' | sort
}

check_package() {
    echo "== package: a video's package in a Debian 12 with Xvfb and the X client libraries, without Qt or FFmpeg"
    local build=$folder/run/root/tavex/build pkgdir=$folder/run/root/package
    if [[ ! -f "$build/build.ninja" ]]; then
        echo "package: FAIL (the run check's build is not there: run that check first)"
        return 1
    fi
    make_base
    make_copy play
    local root=$folder/play display=:72 pid status=0
    if [[ ! -x "$root/usr/bin/Xvfb" ]]; then
        in_chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -q
        # shellcheck disable=SC2046
        in_chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb \
            $(x_client_libraries "$root")
    fi
    local present
    present=$(in_chroot "$root" dpkg -l | grep -i -E "qt6|libav" || true)
    if [[ -n "$present" ]]; then
        echo "$present" | sed 's/^/package: /'
        echo "package: FAIL (the system for the package has Qt or FFmpeg)"
        return 1
    fi

    # The package is made by the build of the first check, on its system.
    mount_into "$folder/run"
    rm -rf "$pkgdir"
    mkdir -p "$pkgdir"
    if ! taskset -c "$cpus" chroot "$folder/run" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cmake --build /root/tavex/build -j "$(nproc)" --target tavex-sfxpackage &&
                 /root/tavex/build/tools/sfxpackage/tavex-sfxpackage /root/package/Highlights.exe' \
        >"$folder/package.log" 2>&1; then
        tail -20 "$folder/package.log" | sed 's/^/package: /'
        echo "package: FAIL (no package was made)"
        cleanup
        return 1
    fi
    cleanup
    rm -rf "$root/root/play"
    mkdir -p "$root/root/play/tmp"
    cp "$pkgdir/Highlights.exe" "$root/root/play/"

    mount_into "$root"
    start_x "$display" "$root"
    extra_env=(DISPLAY="$display" TMPDIR=/root/play/tmp)
    in_chroot "$root" /root/play/Highlights.exe >"$folder/play.log" 2>&1 &
    pid=$!
    started_pids+=("$pid")
    if ! wait_for 120 visible_window "$display" "."; then
        grab "$display" "$shots/package-failed.png" || true
        tail -20 "$folder/play.log" | sed 's/^/package: /'
        echo "package: FAIL (TavexPlay showed no window)"
        cleanup
        return 1
    fi
    sleep 1
    grab "$display" "$shots/package-playing.png"
    # Where the player's libraries come from while it plays.
    local player maps candidate
    player=""
    for candidate in $(pgrep -f 'TavexPlay.exe' || true); do
        [[ $(readlink "/proc/$candidate/root") == "$root" ]] && player=$candidate
    done
    maps=$( [[ -n "$player" ]] && grep -o '/[^ ]*libQt6Core[^ ]*' "/proc/$player/maps" | sort -u || true)
    sleep 2
    grab "$display" "$shots/package-playing-later.png"
    local first second
    first=$(ffmpeg -loglevel error -i "$shots/package-playing.png" -f md5 - 2>/dev/null)
    second=$(ffmpeg -loglevel error -i "$shots/package-playing-later.png" -f md5 - 2>/dev/null)
    if ! wait_for 60 ended "$pid"; then
        echo "package: FAIL (the player did not leave at the end of the video)"
        status=1
    else
        wait "$pid" || status=$?
        [[ $status -eq 0 ]] || echo "package: FAIL (the package ended with $status)"
    fi
    if [[ $status -eq 0 && "$first" == "$second" ]]; then
        echo "package: FAIL (the frames did not advance)"
        status=1
    fi
    # The host sees the chroot's files under the chroot's folder.
    if [[ $status -eq 0 && "$maps" != "$root"/root/play/tmp/tavexsfx-* ]]; then
        echo "package: FAIL (Qt was not loaded from the unpacked folder: ${maps:-not seen})"
        status=1
    fi
    tail -5 "$folder/play.log" | sed 's/^/package: /'
    [[ $status -eq 0 ]] &&
        echo "package: PASS (unpacked, played with Qt from ${maps%/*}, exit status 0; shots: $shots/package-playing*.png)"
    cleanup
    return $status
}

remove_all() {
    cleanup
    local left
    left=$(mounts_under "$folder")
    if [[ -n "$left" ]]; then
        echo "minimal-debian: still mounted, nothing deleted:" >&2
        echo "$left" >&2
        exit 1
    fi
    du -sh "$folder"/* 2>/dev/null || true
    rm -rf "${folder:?}/base" "$folder/base.part" "$folder/run" "$folder/play" "$folder"/*.log
}

mkdir -p "$shots"
left=$(mounts_under "$folder")
if [[ -n "$left" ]]; then
    echo "minimal-debian: something is still mounted under $folder; unmount it first:" >&2
    echo "$left" >&2
    exit 1
fi
results=()
overall=0
case "$what" in
run | package)
    "check_$what" && results+=("$what: pass") || { results+=("$what: FAIL"); overall=1; }
    ;;
all)
    check_run && results+=("run: pass") || { results+=("run: FAIL"); overall=1; }
    check_package && results+=("package: pass") || { results+=("package: FAIL"); overall=1; }
    ;;
remove)
    remove_all
    exit 0
    ;;
*)
    echo "minimal-debian: unknown check '$what' (run, package, all or remove)" >&2
    exit 2
    ;;
esac
printf 'minimal-debian: %s\n' "${results[@]}"
exit $overall
