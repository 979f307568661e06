#!/usr/bin/env bash
# make test-slurm: the README's Slurm example of orve-lab on a throwaway
# one-node cluster (one task cancelled, then run again as the README's
# re-run block does), and its GNU parallel example, each merged file
# compared with a one-process sweep of the same values.
#
# Everything lives in one temporary folder: the munge key and socket, the
# cluster's own slurm.conf, state, spool and logs, bound to loopback. The
# daemons are stopped by their process ids at the end, whatever happens.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
if [ ! -x "$build/orve-lab" ]; then
  echo "test-slurm: no $build/orve-lab; run make build first" >&2
  exit 1
fi
bash "$root/scripts/deps.sh" slurmctld slurmd slurm-client munge parallel
export PATH=$build:/usr/sbin:/usr/bin:$PATH

D=$(mktemp -d /tmp/orve-slurm.XXXXXX)
chmod 755 "$D"
munged_pid="" ctld_pid="" slurmd_pid=""

# Stops a daemon by its process id and waits until it is gone.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}
cleanup() {
  if [ -n "$ctld_pid" ]; then
    scancel --user="$(id -un)" 2>/dev/null || true
  fi
  stop "$slurmd_pid"
  stop "$ctld_pid"
  stop "$munged_pid"
  rm -rf "$D"
}
trap cleanup EXIT

# A port nothing listens on, from a random start.
free_port() {
  local port=$(( 20000 + RANDOM % 20000 ))
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$(( port + 1 ))
  done
  echo "$port"
}

# Polls `what` every 0.2 s until it succeeds; gives up after `tenths` / 10 s.
wait_for() {
  local tenths=$1 what=$2
  for _ in $(seq $(( tenths / 2 ))); do
    if eval "$what"; then return 0; fi
    sleep 0.2
  done
  echo "test-slurm: gave up waiting for: $what" >&2
  return 1
}

# ---- munge ---------------------------------------------------------------------
mkdir -p "$D/key" "$D/run" "$D/state" "$D/spool" "$D/log" "$D/work"
chmod 700 "$D/key"
chmod 755 "$D/run"
head -c 1024 /dev/urandom > "$D/key/munge.key"
chmod 400 "$D/key/munge.key"
munged -S "$D/run/munge.sock" --key-file="$D/key/munge.key" --log-file="$D/log/munged.log" \
  --pid-file="$D/run/munged.pid" --seed-file="$D/key/munged.seed"
munged_pid=$(cat "$D/run/munged.pid") # munged deletes the file when it exits

# ---- the cluster -----------------------------------------------------------------
host=$(hostname -s)
user=$(id -un)
export SLURM_CONF=$D/slurm.conf
cat > "$SLURM_CONF" <<EOF
ClusterName=orvetest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=$user
SlurmdUser=$user
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$D/run/munge.sock
StateSaveLocation=$D/state
SlurmdSpoolDir=$D/spool
SlurmctldPidFile=$D/run/slurmctld.pid
SlurmdPidFile=$D/run/slurmd.pid
SlurmctldLogFile=$D/log/slurmctld.log
SlurmdLogFile=$D/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=1000
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -f "$SLURM_CONF" > "$D/log/slurmctld.out" 2>&1 &
ctld_pid=$!
slurmd -D -f "$SLURM_CONF" > "$D/log/slurmd.out" 2>&1 &
slurmd_pid=$!
wait_for 300 '[ "$(sinfo -h -o %T 2>/dev/null)" = idle ]'
echo "test-slurm: one-node cluster up ($host, $(nproc) CPUs)"

# ---- the README's examples -----------------------------------------------------------
# A block of the README: the fenced block after the marker line.
readme_block() {
  awk -v marker="<!-- test-slurm: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$root/README.md"
}
cd "$D/work"
cp "$root/docs/examples/ORVENet.trn" "$root/docs/examples/Layout.txt" .
readme_block sweep.sbatch > sweep.sbatch
readme_block submit > submit.sh
[ -s sweep.sbatch ] && [ -s submit.sh ] || { echo "test-slurm: README blocks not found" >&2; exit 1; }

# Submitted while the partition takes no jobs, so that one task is
# cancelled before it can start, whatever the machine's speed.
scontrol update PartitionName=test State=DOWN
started=$(date +%s%N)
bash submit.sh
array=$(squeue -h -u "$user" -n orve-sweep -o %F | sort -u)
[ -n "$array" ] || { echo "test-slurm: the array job is not in the queue" >&2; exit 1; }
scancel "${array}_2"
scontrol update PartitionName=test State=UP
wait_for 1800 '[ -z "$(squeue -h -u "$user" -n orve-sweep 2>/dev/null)" ]'
if [ -e shard-2.csv ] || [ -e results.csv ]; then
  echo "test-slurm: the cancelled task ran, or the merge did without it" >&2
  exit 1
fi
wait_for 300 '[ "$(squeue -h -u "$user" -n orve-merge -o %r 2>/dev/null)" = DependencyNeverSatisfied ]'
echo "test-slurm: task 2 cancelled; the merge waits for it"

# The README's re-run of that one task, then its merge.
readme_block rerun > rerun.sh
[ -s rerun.sh ] || { echo "test-slurm: README block rerun not found" >&2; exit 1; }
bash rerun.sh
wait_for 1800 '[ -z "$(squeue -h -u "$user" 2>/dev/null)" ]'
slurm_seconds=$(awk -v ns=$(( $(date +%s%N) - started )) 'BEGIN { printf "%.1f", ns / 1e9 }')
# The tasks' logs hold only their progress, ending with all rows done; the
# merge's is empty.
for log in shard-*.log; do
  if grep -qv '^sweep: [0-9,]* of [0-9,]* rows done$' "$log" ||
    ! tail -1 "$log" | grep -Eq '^sweep: ([0-9,]*) of \1 rows done$'; then
    echo "test-slurm: $log is not a task's progress to its end:" >&2
    cat "$log" >&2
    exit 1
  fi
done
if [ ! -e merge.log ] || [ -s merge.log ]; then
  echo "test-slurm: the merge did not run, or said something:" >&2
  cat merge.log >&2 2>/dev/null || true
  exit 1
fi
tasks=$(ls shard-*.csv | wc -l)
ls -A | grep -q '\.journal$' && { echo "test-slurm: a journal was left" >&2; exit 1; }

# The same sweep in one process: the sbatch script's command without its
# jobs, shard and output.
one_process=$(sed -n '/^orve-lab sweep/,/[^\\]$/p' sweep.sbatch | sed 's/\\$//' | tr '\n' ' ' |
  sed -E 's/--jobs "[^"]*"//; s/--shard "[^"]*"//; s/-o "[^"]*"//; s/--resume//; s/--progress-lines//')
eval "$one_process -o one.csv"
cmp results.csv one.csv
echo "test-slurm: $tasks array tasks, one of them re-run, merged ($(($(wc -l < results.csv) - 1))" \
  "rows in ${slurm_seconds}s) equal the one-process sweep byte for byte"

# GNU parallel on this machine.
readme_block parallel > parallel.sh
rm -f shard-*.csv results.csv
bash parallel.sh
cmp results.csv one.csv
echo "test-slurm: the GNU parallel example's merged file equals it too"
