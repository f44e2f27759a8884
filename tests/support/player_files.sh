# Writes Java player files for the end-to-end tests; sourced, not run.

# player_file FILE X Y Z DIMENSION: gzip NBT { Pos: [X, Y, Z], Dimension: DIMENSION }, the
# coordinates as doubles in 16 hexadecimal digits (4059200000000000 is 100.5).
player_file() {
  local name_length
  name_length=$(printf '%02x' "${#5}")
  printf "\x0a\x00\x00\x09\x00\x03Pos\x06\x00\x00\x00\x03$(sed 's/../\\x&/g' <<<"$2$3$4")\x08\x00\x09Dimension\x00\x$name_length$5\x00" |
    gzip -c >"$1"
}

# user_cache FILE NAME UUID [NAME UUID ...]: a server's usercache.json naming the players.
user_cache() {
  python3 -c "import json, sys; json.dump([{'name': n, 'uuid': u} for n, u in zip(sys.argv[2::2], sys.argv[3::2])], open(sys.argv[1], 'w'))" "$@"
}
