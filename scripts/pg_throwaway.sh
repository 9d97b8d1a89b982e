# A throwaway PostgreSQL cluster in a temporary folder, for the cloud server's tests and benchmark (sourced).
# It listens on a Unix socket in its folder only (no TCP), and runs as an unprivileged user: the caller itself,
# or the `postgres` system user when the caller is root. Trust authentication: nothing but the folder reaches it.
# Usage: dir=$(runes_pg_start) && conninfo="$(runes_pg_conninfo "$dir" DBNAME)"; ...; runes_pg_stop "$dir"

runes_pg_bin() {
    local initdb
    initdb=$(ls -d /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -1)
    [ -n "$initdb" ] && dirname "$initdb"
}

# As the cluster's user: root hands the work to `postgres`, anyone else does it themselves.
runes_pg_as() {
    # From /, since the postgres user may not be allowed into the caller's folder (a clone in a private temp dir).
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

runes_pg_user() {
    if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# Makes and starts a cluster; prints its folder. Fails (with the reason on stderr) when it cannot, and then leaves
# neither its folder nor a server behind (a server that started but did not answer in time is stopped).
runes_pg_start() {
    local bin dir
    bin=$(runes_pg_bin) || { echo "no PostgreSQL server binaries (Debian: postgresql)" >&2; return 1; }
    dir=$(mktemp -d /tmp/runes-pg-XXXXXX) || return 1
    if ! runes_pg_make "$bin" "$dir"; then
        runes_pg_stop "$dir"
        return 1
    fi
    echo "$dir"
}

runes_pg_make() {
    local bin=$1 dir=$2
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir" || return 1; fi
    runes_pg_as "$bin/initdb" -D "$dir/data" -A trust -U "$(runes_pg_user)" >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; return 1; }
    runes_pg_as "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses= -c max_connections=300 -c fsync=on" start >/dev/null ||
        { cat "$dir/server.log" >&2; return 1; }
}

# The conninfo of database `$2` (or "{db}", for the tests to fill in) of the cluster in `$1`.
runes_pg_conninfo() {
    echo "postgresql:///${2:-{db\}}?host=$1&user=$(runes_pg_user)"
}

# Stops the cluster in `$1` if one runs there, and removes the folder.
runes_pg_stop() {
    local bin
    bin=$(runes_pg_bin) || return 0
    if [ -f "$1/data/postmaster.pid" ]; then
        # A server that will not stop at once in the fast way (one still starting) is stopped the immediate way.
        runes_pg_as "$bin/pg_ctl" -D "$1/data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
            runes_pg_as "$bin/pg_ctl" -D "$1/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$1"
}
