# What the benchmark scripts share for the figures of launch_probe: sourced, not run.

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
# The value of NAME=value in each line of launch_probe's output.
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
# a / b to three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
