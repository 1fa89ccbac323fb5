// The one WebSocket to the server: records as JSON objects {code, v1, v2, t1, t2}. When the
// link drops it says so and comes back by itself.
export class Link {
  constructor({ onOpen, onRecord, onClose }) {
    this.handlers = { onOpen, onRecord, onClose };
    this.socket = null;
    this.delay = 250;
    this.timer = 0;
  }

  url() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    return `${scheme}//${location.host}/ws`;
  }

  connect() {
    clearTimeout(this.timer);
    let socket;
    try { socket = new WebSocket(this.url()); } catch { this.retry(); return; }
    this.socket = socket;
    socket.onopen = () => { this.delay = 250; this.handlers.onOpen(); };
    socket.onmessage = (e) => {
      let r;
      try { r = JSON.parse(e.data); } catch { return; }
      if (!r || typeof r !== 'object' || !Number.isInteger(r.code)) return;
      this.handlers.onRecord({ code: r.code, v1: r.v1 | 0, v2: r.v2 | 0,
                               t1: typeof r.t1 === 'string' ? r.t1 : '', t2: typeof r.t2 === 'string' ? r.t2 : '' });
    };
    socket.onclose = () => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.handlers.onClose();
      this.retry();
    };
  }

  retry() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.connect(), this.delay);
    this.delay = Math.min(this.delay * 2, 1000);
  }

  // The server said goodbye (the end record): drop this socket and come back.
  drop() { if (this.socket) this.socket.close(); }

  get open() { return !!this.socket && this.socket.readyState === WebSocket.OPEN; }

  // Sending while not connected drops the record, as the desktop client does.
  send(code, v1 = 0, v2 = 0, t1 = '', t2 = '') {
    if (this.open) this.socket.send(JSON.stringify({ code, v1, v2, t1, t2 }));
  }
}
