-- The server list as the content server sends it.
return {
    source = "content server",
    servers = { { name = "Loopback", note = "address from the start-up settings" } },
}
