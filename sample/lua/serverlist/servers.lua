-- The server list shipped with the application; the content server sends a
-- newer one at every start.
return {
    source = "shipped copy",
    servers = { { name = "Loopback", note = "address from the start-up settings" } },
}
