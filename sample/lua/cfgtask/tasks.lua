return {
    { id = 1, title = "Reach the game server" },
    { id = 2, title = "Exchange keys" },
    { id = 3, title = "Hear your own echo" },
}
