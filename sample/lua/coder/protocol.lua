-- Protocol numbers the sample speaks with the game server.
return {
    SERVER_NONCE = 1,   -- server -> client: the server's nonce
    CLIENT_NONCE = 2,   -- client -> server: user name and the client's nonce
    ECHO = 8,           -- both ways: a greeting and a number, echoed back
}
